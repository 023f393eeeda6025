// DBText: a read-only field shown as text (a request number, a date), or, with a look-up,
// the text that a list data set holds for the field's key (the state's description, the
// offence's description). It never changes the field; a click is reported.
#pragma once

#include <QLabel>
#include <optional>

#include "widgets/FieldLink.h"

namespace orq::widgets {

struct TextLookup {
  store::DataSet& dataSet;
  QString keyField;
  QString resultField;
};

class DBText : public QLabel, public FieldLink {
  Q_OBJECT

 public:
  DBText(store::DataSet& dataSet, const QString& fieldName, Prompter& prompter, QWidget* parent = nullptr);
  DBText(store::DataSet& dataSet, const QString& fieldName, TextLookup lookup, Prompter& prompter,
         QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void refresh() override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::optional<TextLookup> lookup_;
};

}  // namespace orq::widgets
