// The page area the document window and the image viewer share: a multi-page image file
// shown one page at a time, with the page box and its up-down (1 to the page count), the
// zoom box (2 to 200, step 5) and the four fit modes, offered as buttons and as menu items.
#pragma once

#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

#include "imaging/windows/ImageView.h"

namespace orq::imaging {

class PageViewer : public QWidget {
  Q_OBJECT

 public:
  explicit PageViewer(QWidget* parent = nullptr);

  // Shows page 1 of `file` (0 pages: nothing shown); returns the page count.
  int open(const QString& file);
  void close();
  const QString& file() const { return file_; }
  int pageCount() const { return count_; }
  int currentPage() const { return page_; }  // 1-based; 0 when nothing is shown
  void showPage(int page);
  // Reads the file again (after its pages changed) and shows `page`, held in range.
  void reload(int page);

  // "Ajustar a la ventana", "Ajustar al ancho", "Ajustar al alto", "Tamaño libre".
  QList<QAction*> fitActions() const { return fits_->actions(); }
  void setFit(FitMode mode);
  ImageView& view() { return *view_; }
  QSpinBox& zoomBox() { return *zoom_; }
  QLineEdit& pageBox() { return *pageBox_; }
  QPushButton& fitWidthButton() { return *fitWidth_; }
  QPushButton& fitHeightButton() { return *fitHeight_; }

 signals:
  void pageShown(int page);

 private:
  ImageView* view_;
  QSpinBox* zoom_;
  QLineEdit* pageBox_;
  QPushButton *up_, *down_, *fitWidth_, *fitHeight_;
  QActionGroup* fits_;
  QString file_;
  int count_ = 0;
  int page_ = 0;
};

}  // namespace orq::imaging
