// TClasFundEdit: the classification of one hand's five fingers, thumb first, one character
// each, typed over the "_____" of an unclassified hand. Only the characters a finger's
// position allows are taken; the value (`Clasificacion`) is always five upper-case
// characters.
#pragma once

#include <QLineEdit>

namespace orq::imaging {

// The value kept for a text: padded with "_" or cut to five characters; "_____" when any
// character is not allowed at its position.
QString normalClassification(const QString& text);

class TClasFundEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TClasFundEdit(QWidget* parent = nullptr);

  QString Clasificacion() const { return clasificacion_; }
  void setClasificacion(const QString& value);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString clasificacion_ = "_____";
};

}  // namespace orq::imaging
