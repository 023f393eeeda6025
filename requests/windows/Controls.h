// Making the data-aware controls of one data set for a window: each control is named after
// its field (so a window, and its tests, find it by name).
#pragma once

#include "widgets/ClearButton.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBText.h"

namespace orq::requests {

class Controls {
 public:
  Controls(store::DataSet& dataSet, Prompter& prompter) : dataSet_(dataSet), prompter_(prompter) {}

  widgets::DBEdit* edit(const char* field, widgets::EditOptions options = {}) const;
  // Typed letters become capitals.
  widgets::DBEdit* capitals(const char* field) const { return edit(field, {.upperCase = true}); }
  widgets::DBDateEdit* date(const char* field) const;
  widgets::DBCheckBox* check(const QString& caption, const char* field) const;
  widgets::DBLookupCombo* list(const char* field, store::DataSet& rows, const char* key, const char* text) const;
  widgets::ClearButton* clear(const char* field) const;
  widgets::DBText* text(const char* field) const;
  // The text `rows` hold for the field's key; named after `result`.
  widgets::DBText* text(const char* field, store::DataSet& rows, const char* key, const char* result) const;

 private:
  template <typename Control>
  Control* named(Control* control, const char* field) const {
    control->setObjectName(field);
    return control;
  }
  store::DataSet& dataSet_;
  Prompter& prompter_;
};

}  // namespace orq::requests
