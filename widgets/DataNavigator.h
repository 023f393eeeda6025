// The navigator: ten buttons that move through, add, delete, edit, save, cancel and reread
// the records of a data set, enabled as the data set's state allows. A window may refuse an
// action before it runs (the edit rules of the request windows) and may hide buttons.
#pragma once

#include <QHBoxLayout>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>

#include "base/Prompter.h"
#include "store/DataSet.h"

namespace orq::widgets {

enum class NavigatorButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
inline constexpr int kNavigatorButtons = 10;

// The Spanish hints of the buttons, in the order of NavigatorButton.
using NavigatorHints = std::array<QString, kNavigatorButtons>;
extern const NavigatorHints kStandardHints;

class DataNavigator : public QWidget, store::DataSetObserver {
  Q_OBJECT

 public:
  DataNavigator(store::DataSet& dataSet, Prompter& prompter, QWidget* parent = nullptr);
  ~DataNavigator() override;

  void setHints(const NavigatorHints& hints);
  void setButtonVisible(NavigatorButton button, bool visible);
  // Only the buttons that move through the records, and refresh: for lists that are not edited.
  void showOnlyMoves();
  QToolButton* button(NavigatorButton which) const { return buttons_[size_t(which)]; }
  // Asked first on every click; false refuses the action (the hook shows its own message).
  std::function<bool(NavigatorButton)> beforeAction;
  // The question before a delete; empty deletes without asking.
  QString confirmDelete = "¿Eliminar el registro?";

  // What a click does, also for keyboard shortcuts of the window.
  void click(NavigatorButton which);

 private:
  void dataSetChanged(store::DataSet& dataSet, store::DataSetChange change) override;
  void updateButtons();

  store::DataSet& dataSet_;
  Prompter& prompter_;
  std::array<QToolButton*, kNavigatorButtons> buttons_{};
};

}  // namespace orq::widgets
