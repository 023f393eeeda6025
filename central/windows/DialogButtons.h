// The foot of the small dialogs over the central office's services: the default button,
// whose action runs guarded (a refusal or an error shows its message and the dialog stays),
// and the button that closes the dialog, both at the right.
#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <functional>

#include "widgets/Guarded.h"

namespace orq::central {

inline void addDialogButtons(QDialog& dialog, QBoxLayout& layout, Prompter& prompter, const QString& action,
                             std::function<void()> run, const QString& close) {
  auto* main = new QPushButton(action, &dialog);
  main->setDefault(true);
  auto* closing = new QPushButton(close, &dialog);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(main);
  row->addWidget(closing);
  layout.addLayout(row);
  QObject::connect(main, &QPushButton::clicked, &dialog,
                   [&prompter, run = std::move(run)] { widgets::runGuarded(prompter, run); });
  QObject::connect(closing, &QPushButton::clicked, &dialog, &QDialog::reject);
}

}  // namespace orq::central
