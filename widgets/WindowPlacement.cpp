#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>

namespace orq::widgets {
namespace {

const char* const kPlaced = "orqPlaced";        // the window's first show has been seen
const char* const kShownSize = "orqShownSize";  // the size it was shown at, to tell the clerk's own
const char* const kClerksSize = "orqClerksSize";  // it has the size the clerk gave its kind

// Windows of the program's own kinds, which the clerk resizes and finds again at that size;
// Qt's own (message boxes, file dialogs) keep their own ways.
bool ownKind(const QWidget& window) { return !QByteArray(window.metaObject()->className()).startsWith('Q'); }

bool placeable(const QWidget& window) {
  if (!window.isWindow()) return false;
  const Qt::WindowType type = window.windowType();
  if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop) return false;
  return !(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

bool resizable(const QWidget& window) { return window.minimumSize() != window.maximumSize(); }

QString sizeKey(const QWidget& window) {
  return "ventanas/" + QString::fromLatin1(window.metaObject()->className()).replace("::", ".");
}

// The window manager adds its frame only once a window is on screen: before that, the frame
// of the program's other windows stands for it.
QMargins frameMargins(const QWidget& window) {
  if (const QWindow* handle = window.windowHandle(); handle && !handle->frameMargins().isNull())
    return handle->frameMargins();
  if (window.windowFlags() & Qt::FramelessWindowHint) return {};
  for (const QWindow* other : QGuiApplication::topLevelWindows())
    if (other->isVisible() && other->type() != Qt::Popup && !other->frameMargins().isNull()) return other->frameMargins();
  return {};
}

QWidget* widgetOf(const QWindow& handle) {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->windowHandle() == &handle) return window;
  return nullptr;
}

}  // namespace

bool sizeGivenByClerk(const QWidget& window) { return window.property(kClerksSize).toBool(); }

void showLarge(QWidget& window, bool maximised) {
  if (sizeGivenByClerk(window)) return;
  if (const QScreen* screen = window.screen()) {
    const QRect free = screen->availableGeometry().marginsRemoved(frameMargins(window));
    window.setGeometry(QRect(free.topLeft(), free.size().expandedTo(window.minimumSize())));
  }
  if (maximised) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

QRect fitWithin(const QRect& frame, const QRect& available) {
  QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
  if (fitted.right() > available.right()) fitted.moveRight(available.right());
  if (fitted.bottom() > available.bottom()) fitted.moveBottom(available.bottom());
  if (fitted.left() < available.left()) fitted.moveLeft(available.left());
  if (fitted.top() < available.top()) fitted.moveTop(available.top());
  return fitted;
}

WindowPlacement::WindowPlacement(QString sizesFile) : sizesFile_(std::move(sizesFile)) { qApp->installEventFilter(this); }

WindowPlacement::~WindowPlacement() {
  if (qApp) qApp->removeEventFilter(this);
}

QString WindowPlacement::userSizesFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/orq-regional/ventanas.conf";
}

void WindowPlacement::place(QWidget& window) {
  window.setProperty(kPlaced, true);
  if (placeable(window)) fitOnScreen(window);
  window.setProperty(kShownSize, window.size());
}

// The clerk's size comes before the window's own show event, which may size and place the
// window; by the time its native window is shown, the screen gets the last word.
bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
      if (auto* handle = qobject_cast<QWindow*>(watched)) {
        if (QWidget* window = widgetOf(*handle)) place(*window);
      } else if (auto* window = qobject_cast<QWidget*>(watched);
                 window && window->isWindow() && !window->property(kPlaced).toBool()) {
        applyRememberedSize(*window);
      }
      break;
    case QEvent::Resize:
      // A shown window that grows (rows appearing) is kept whole on the screen.
      if (auto* window = qobject_cast<QWidget*>(watched);
          window && window->isWindow() && window->isVisible() && window->property(kPlaced).toBool() &&
          placeable(*window))
        fitOnScreen(*window);
      break;
    case QEvent::Hide:
      if (auto* window = qobject_cast<QWidget*>(watched); window && window->isWindow() && !event->spontaneous())
        rememberSize(*window);
      break;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

void WindowPlacement::applyRememberedSize(QWidget& window) {
  if (sizesFile_.isEmpty() || !ownKind(window) || !resizable(window) || !placeable(window)) return;
  const QSize remembered = QSettings(sizesFile_, QSettings::IniFormat).value(sizeKey(window)).toSize();
  if (!remembered.isValid()) return;
  const QPoint centre = window.geometry().center();
  window.resize(remembered);
  // A window placed by the program stays centred where it was put.
  if (window.testAttribute(Qt::WA_Moved)) window.move(centre - QPoint(window.width() / 2, window.height() / 2));
  window.setProperty(kClerksSize, true);
}

void WindowPlacement::rememberSize(QWidget& window) {
  if (sizesFile_.isEmpty() || !ownKind(window) || !resizable(window) || !placeable(window)) return;
  if (!window.property(kPlaced).toBool() || window.property(kShownSize).toSize() == window.size()) return;
  QSettings sizes(sizesFile_, QSettings::IniFormat);
  sizes.setValue(sizeKey(window), window.size());
  window.setProperty(kShownSize, window.size());
  window.setProperty(kClerksSize, true);
}

void WindowPlacement::fitOnScreen(QWidget& window) {
  if (fitting_.contains(&window)) return;
  const QMargins margins = frameMargins(window);
  const QRect frame = window.geometry().marginsAdded(margins);
  const QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen) screen = window.screen();
  if (!screen) return;
  const QRect fitted = fitWithin(frame, screen->availableGeometry());
  if (fitted == frame) return;
  fitting_.insert(&window);
  window.setGeometry(fitted.marginsRemoved(margins));
  fitting_.remove(&window);
}

}  // namespace orq::widgets
