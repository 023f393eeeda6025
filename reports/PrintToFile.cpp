#include "reports/PrintToFile.h"

#include <QChildEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

#include "widgets/DocumentsFolder.h"

namespace orq::reports {

namespace {

// The preview makes its print dialog on the first press of its print button; the dialog is
// pointed at the documents folder when it is polished, just before it shows.
class PrintDialogWatch : public QObject {
 public:
  PrintDialogWatch(QPrintPreviewDialog& preview, QString documentName)
      : QObject(&preview), documentName_(std::move(documentName)) {
    preview.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ChildPolished)
      if (auto* dialog = qobject_cast<QPrintDialog*>(static_cast<QChildEvent*>(event)->child()))
        printToFileInDocuments(*dialog, documentName_);
    return QObject::eventFilter(watched, event);
  }

 private:
  QString documentName_;
};

}  // namespace

void printToFileInDocuments(QPrintDialog& dialog, const QString& documentName) {
  // The file box of Qt's own dialog on Linux; another platform's dialog has none.
  if (auto* file = dialog.findChild<QLineEdit*>("filename")) file->setText(widgets::inDocuments(documentName + ".pdf"));
}

void printToFileInDocuments(QPrintPreviewDialog& preview, const QString& documentName) {
  new PrintDialogWatch(preview, documentName);
}

}  // namespace orq::reports
