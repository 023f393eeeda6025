/*
 * Builds data-aware controls that are all bound to one data set and prompter, and names each one
 * so a window can find it. Most controls are named after their field through named(). A clear
 * button is named "clear_" plus the field, so it never shares a name with the field's own control.
 * A lookup text is named after its result field, so two texts of one key field stay apart.
 */
#include "requests/windows/Controls.h"

namespace orq::requests {

widgets::DBEdit* Controls::edit(const char* field, widgets::EditOptions options) const {
  return named(new widgets::DBEdit(dataSet_, field, prompter_, options), field);
}

widgets::DBDateEdit* Controls::date(const char* field) const {
  return named(new widgets::DBDateEdit(dataSet_, field, prompter_), field);
}

widgets::DBCheckBox* Controls::check(const QString& caption, const char* field) const {
  return named(new widgets::DBCheckBox(caption, dataSet_, field, prompter_), field);
}

widgets::DBLookupCombo* Controls::list(const char* field, store::DataSet& rows, const char* key, const char* text) const {
  return named(new widgets::DBLookupCombo(dataSet_, field, {rows, key, text}, prompter_), field);
}

// The "clear_" prefix keeps this button's name apart from the edit of the same field, which is
// named after the field alone.
widgets::ClearButton* Controls::clear(const char* field) const {
  auto* button = new widgets::ClearButton(dataSet_, field, prompter_);
  button->setObjectName(QString("clear_") + field);
  return button;
}

widgets::DBText* Controls::text(const char* field) const {
  return named(new widgets::DBText(dataSet_, field, prompter_), field);
}

// Named after `result`, not `field`: for example, two texts on C_ORG that show different columns
// of the same rows get two distinct names.
widgets::DBText* Controls::text(const char* field, store::DataSet& rows, const char* key, const char* result) const {
  return named(new widgets::DBText(dataSet_, field, {rows, key, result}, prompter_), result);
}

}  // namespace orq::requests
