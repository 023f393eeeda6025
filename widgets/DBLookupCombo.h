// DBLookupCombo: a drop-down list that shows the rows of a list data set by a display field
// and writes the chosen row's key into the bound key field (a body, a province, a sex). A
// key that no row has shows as no choice. The list follows its data set (a body added in
// another window appears at once), and rereads its table when it drops down after another
// workstation changed it.
#pragma once

#include <QComboBox>
#include <optional>

#include "store/TableStamp.h"
#include "widgets/FieldLink.h"

namespace orq::widgets {

struct LookupList {
  store::DataSet& dataSet;
  QString keyField;
  QString displayField;
};

class DBLookupCombo : public QComboBox, public FieldLink {
  Q_OBJECT

 public:
  DBLookupCombo(store::DataSet& dataSet, const QString& fieldName, LookupList list, Prompter& prompter,
                QWidget* parent = nullptr);
  ~DBLookupCombo() override;

  // The keys and texts of the list, in the list data set's order.
  void reload();
  void showPopup() override;

 protected:
  void refresh() override;

 private:
  class ListWatch : public store::DataSetObserver {
   public:
    explicit ListWatch(DBLookupCombo& combo) : combo_(combo) {}
    void dataSetChanged(store::DataSet&, store::DataSetChange change) override;

   private:
    DBLookupCombo& combo_;
  };

  void chosen(int index);

  LookupList list_;
  // The list table's stamp when this list last had its data set reread (none before the
  // first drop-down): a write since, by anyone, rereads it at the next drop-down.
  std::optional<store::TableStamp> rereadAt_;
  ListWatch watch_{*this};
  bool filling_ = false;
};

}  // namespace orq::widgets
