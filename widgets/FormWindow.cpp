#include "widgets/FormWindow.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

#include "widgets/WindowPlacement.h"

namespace orq::widgets {
namespace {

// Line height and average character width of the text the windows were designed with
// (8-point sans serif at 96 dpi).
constexpr double kDesignLineHeight = 13.0;
constexpr double kDesignCharWidth = 5.0;
// The text grows with the window up to this factor.
constexpr double kLargestScale = 2.0;

}  // namespace

FormWindow::FormWindow(const QString& caption, QSize designSize, QWidget* parent)
    : QDialog(parent), design_(designSize) {
  setWindowTitle(caption);
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  setSizeGripEnabled(true);
}

QSize FormWindow::naturalSize() const {
  const QFontMetrics metrics(font());
  const double wider = std::max(1.0, metrics.averageCharWidth() / kDesignCharWidth);
  const double taller = std::max(1.0, metrics.height() / kDesignLineHeight);
  return QSizeF(design_.width() * wider, design_.height() * taller).toSize().expandedTo(sizeHint());
}

QSize FormWindow::openingSize() const {
  const QSize size = naturalSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) return size.boundedTo(screen->availableSize());
  return size;
}

void FormWindow::showEvent(QShowEvent* event) {
  if (!placed_) {
    placed_ = true;
    for (QPushButton* button : findChildren<QPushButton*>())
      if (!button->isDefault()) button->setAutoDefault(false);
    baseFontSize_ = font().pointSizeF();
    opening_ = openingSize();
    if (!sizeGivenByClerk(*this)) resize(opening_);
    if (fixed_) {
      setFixedSize(opening_);
      setSizeGripEnabled(false);
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    scaleText();
  }
  QDialog::showEvent(event);
}

void FormWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  scaleText();
}

void FormWindow::scaleText() {
  if (!placed_ || opening_.isEmpty() || baseFontSize_ <= 0) return;
  const double scale = std::clamp(std::min(double(width()) / opening_.width(), double(height()) / opening_.height()),
                                  1.0, kLargestScale);
  if (std::abs(scale - scale_) < 0.03) return;
  scale_ = scale;
  QFont scaled = font();
  scaled.setPointSizeF(baseFontSize_ * scale);
  setFont(scaled);
}

// Escape closes a window opened modally as its Cancelar would; a window that stays open beside
// the others (a request window) is closed only on purpose.
void FormWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && !isModal()) return event->ignore();
  QDialog::keyPressEvent(event);
}

}  // namespace orq::widgets
