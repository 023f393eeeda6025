#include "widgets/UInfoWnd.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "base/OfficeBusy.h"

namespace orq::widgets {

TInfoWnd::TInfoWnd(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), memo_(new QPlainTextEdit(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  memo_->setReadOnly(true);
  layout->addWidget(memo_);
  resize(420, 220);
}

void TInfoWnd::Begin(const QString& title) {
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  show();
  memo_->setPlainText(title);
  processPendingEvents();
}

void TInfoWnd::Step(const QString& text) {
  memo_->appendPlainText("   " + text + "...");
  processPendingEvents();
}

void TInfoWnd::Done() {
  QTextCursor cursor(memo_->document()->lastBlock());
  cursor.movePosition(QTextCursor::EndOfBlock);
  cursor.insertText("Ok.");
  processPendingEvents();
}

}  // namespace orq::widgets
