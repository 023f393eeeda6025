#include "imaging/windows/PageViewer.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "imaging/pages/TiffPages.h"

namespace orq::imaging {

PageViewer::PageViewer(QWidget* parent)
    : QWidget(parent), view_(new ImageView), zoom_(makeZoomBox(100, this)), pageBox_(new QLineEdit("0")),
      up_(new QPushButton("▲")), down_(new QPushButton("▼")), fitWidth_(new QPushButton("Ajustar al ancho")),
      fitHeight_(new QPushButton("Ajustar al Alto")), fits_(new QActionGroup(this)) {
  pageBox_->setFixedWidth(60);
  const std::pair<const char*, FitMode> modes[] = {{"Ajustar a la ventana", FitMode::Window},
                                                   {"Ajustar al ancho", FitMode::Width},
                                                   {"Ajustar al alto", FitMode::Height},
                                                   {"Tamaño libre", FitMode::Free}};
  for (const auto& [text, mode] : modes) {
    QAction* action = fits_->addAction(text);
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, [this, mode] { setFit(mode); });
  }
  fits_->actions()[1]->setChecked(true);
  auto* bar = new QHBoxLayout;
  bar->addWidget(fitWidth_);
  bar->addWidget(fitHeight_);
  bar->addWidget(zoom_);
  bar->addStretch();
  bar->addWidget(down_);
  bar->addWidget(pageBox_);
  bar->addWidget(up_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(bar);
  layout->addWidget(view_, 1);

  linkZoomBox(*view_, *zoom_);
  connect(fitWidth_, &QPushButton::clicked, this, [this] { setFit(FitMode::Width); });
  connect(fitHeight_, &QPushButton::clicked, this, [this] { setFit(FitMode::Height); });
  connect(up_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
  connect(down_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
  connect(pageBox_, &QLineEdit::editingFinished, this, [this] { showPage(pageBoxValue(pageBox_->text(), count_)); });
}

void PageViewer::setFit(FitMode mode) {
  fits_->actions()[int(mode)]->setChecked(true);
  view_->setFitMode(mode);
}

int PageViewer::open(const QString& file) {
  file_ = file;
  count_ = tiffPageCount(file);
  if (count_ == 0 && readPage(file)) count_ = 1;  // a single-page BMP or other picture
  page_ = 0;
  showPage(1);
  return count_;
}

void PageViewer::close() {
  file_.clear();
  count_ = page_ = 0;
  view_->setImage({});
  pageBox_->setText("0");
}

void PageViewer::showPage(int page) {
  if (count_ == 0) return;
  page_ = std::clamp(page, 1, count_);
  pageBox_->setText(QString::number(page_));
  if (PixPtr pix = readPage(file_, page_ - 1)) view_->setImage(toQImage(*pix));
  else view_->setImage({});
  emit pageShown(page_);
}

void PageViewer::reload(int page) {
  count_ = tiffPageCount(file_);
  showPage(page);
}

}  // namespace orq::imaging
