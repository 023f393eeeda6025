// The clerk's hands in window tests: pressing a window's buttons, typing into its fields,
// choosing from its lists, and answering the modal boxes and dialogs that open on the way.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <stdexcept>

#include "widgets/DBLookupCombo.h"

namespace orq::test {

inline QPushButton& button(QWidget& window, const QString& caption) {
  for (QPushButton* b : window.findChildren<QPushButton*>())
    if (b->text() == caption) return *b;
  throw std::runtime_error("no button " + caption.toStdString());
}

template <typename Control = QWidget>
Control& control(QWidget& window, const QString& name) {
  auto* found = window.findChild<Control*>(name);
  if (!found) throw std::runtime_error("no control " + name.toStdString());
  return *found;
}

// Types into an edit as the clerk would: what was there is replaced.
inline void type(QWidget& window, const QString& name, const QString& text) {
  auto& edit = control<QLineEdit>(window, name);
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_Delete);
  QTest::keyClicks(&edit, text);
}

// Chooses the row of a list showing `text`.
inline void choose(QWidget& window, const QString& name, const QString& text) {
  auto& list = control<widgets::DBLookupCombo>(window, name);
  const int index = list.findText(text);
  if (index < 0) throw std::runtime_error("no choice " + text.toStdString());
  list.setCurrentIndex(index);
  emit list.activated(index);
}

inline void pick(QMenu& menu, const QString& item) {
  for (QAction* action : menu.actions())
    if (action->text() == item) action->trigger();
}

inline void pressEnter(QWidget& edit) {
  QTest::keyPress(&edit, Qt::Key_Return);
  QTest::keyRelease(&edit, Qt::Key_Return);
}

// Works the modal windows that open from now on, one step each, in order: a step runs on
// the first modal window shown after the one the step before worked has gone. The
// application owns the poll until its deferred deletion runs.
inline void whenModalsShow(std::deque<std::function<void(QWidget&)>> steps) {
  auto* poll = new QTimer(QCoreApplication::instance());
  auto last = std::make_shared<QPointer<QWidget>>();
  QObject::connect(poll, &QTimer::timeout, [poll, last, steps = std::move(steps)]() mutable {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || (*last && (modal == *last || (*last)->isVisible()))) return;
    *last = modal;
    const auto step = std::move(steps.front());
    steps.pop_front();
    if (steps.empty()) {
      poll->stop();
      poll->deleteLater();
    }
    step(*modal);
  });
  poll->start(10);
}

}  // namespace orq::test
