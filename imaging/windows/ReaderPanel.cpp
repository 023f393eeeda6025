// The readers' panel of Tactora (see ReaderPanel.h).
#include "imaging/windows/ReaderPanel.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "imaging/livescan/FingerScan.h"
#include "imaging/quality/NFIQUtil.h"
#include "imaging/windows/ImageView.h"

namespace orq::imaging {

namespace {
const QString kProbar = QStringLiteral("Probar lector");
const QString kDetener = QStringLiteral("Detener prueba");
}  // namespace

ReaderPanel::ReaderPanel(QWidget* parent)
    : QGroupBox("Lectores de huellas", parent), list_(new QTreeWidget), test_(new QPushButton(kProbar)),
      image_(new ImageView), grade_(new QLabel), status_(new QLabel) {
  list_->setHeaderLabels({"Lector", "Controlador", "Resolución", "Estado"});
  list_->setRootIsDecorated(false);
  // The reader's name gives way (elided) so that its state stays in sight.
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->header()->setStretchLastSection(false);
  list_->setMinimumHeight(80);
  test_->setAutoDefault(false);
  connect(test_, &QPushButton::clicked, this, &ReaderPanel::Probar);
  image_->setFitMode(FitMode::Window);
  image_->setMinimumSize(160, 160);
  grade_->setObjectName("calidad");
  status_->setWordWrap(true);

  auto* side = new QVBoxLayout;
  side->addWidget(test_);
  side->addWidget(grade_);
  side->addWidget(status_, 1);
  auto* below = new QHBoxLayout;
  below->addWidget(image_, 1);
  below->addLayout(side, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(below);

  if (TFingerScan* scan = TFingerScan::instance()) {
    connect(scan, &TFingerScan::LectoresCambiados, this, &ReaderPanel::Actualizar);
    notices_ = connect(scan, &TFingerScan::AvisoLector, status_, &QLabel::setText);
  }
  Actualizar();
}

ReaderPanel::~ReaderPanel() { engage(false); }

void ReaderPanel::Actualizar() {
  list_->clear();
  const TFingerScan* scan = TFingerScan::instance();
  const auto readers = scan ? scan->Lectores() : std::vector<LibfprintReaders::Reader>{};
  for (const auto& reader : readers) {
    const QString dpi = reader.dpi > 0 ? QString("%1 ppp").arg(reader.dpi) : QString("—");
    list_->addTopLevelItem(new QTreeWidgetItem(QStringList{reader.name, reader.driver, dpi, reader.estado}));
  }
  if (readers.empty())
    list_->addTopLevelItem(new QTreeWidgetItem(QStringList{"No se encontró ningún lector de huellas"}));
  test_->setEnabled(!readers.empty() || testing_);
}

void ReaderPanel::Probar() {
  if (testing_) {
    engage(false);
    status_->setText("Prueba detenida");
    return;
  }
  engage(true);
  status_->setText("Apoye un dedo en el lector");
}

void ReaderPanel::hideEvent(QHideEvent* event) {
  engage(false);
  QGroupBox::hideEvent(event);
}

// While a test runs the panel holds the device layer's handlers and its capture flag.
void ReaderPanel::engage(bool engage) {
  if (engage == testing_) return;
  testing_ = engage;
  test_->setText(engage ? kDetener : kProbar);
  TFingerScan* scan = TFingerScan::instance();
  if (scan) {
    if (engage) {
      scan->BeforeScan = [] {
        auto stream = std::make_unique<QBuffer>();
        stream->open(QIODevice::ReadWrite);
        return std::unique_ptr<QIODevice>(std::move(stream));
      };
      scan->AfterScan = [this](std::unique_ptr<QIODevice> stream) { printArrived(std::move(stream)); };
    } else {
      scan->BeforeScan = {};
      scan->AfterScan = {};
    }
  }
  TFingerScan::HabilitarCaptura(engage);
}

void ReaderPanel::printArrived(std::unique_ptr<QIODevice> stream) {
  QImage print;
  if (!stream || !print.load(stream.get(), "BMP")) {
    status_->setText("La imagen del lector no se pudo leer");
    return;
  }
  engage(false);
  image_->setImage(print);
  int grade = 0;
  const int state = quality::CalcularNFIQ(print, grade);
  grade_->setText("NFIQ: " + quality::TextoCalidad(state, grade));
  const TFingerScan* scan = TFingerScan::instance();
  status_->setText(QString("Huella de %1, %2 × %3 a %4 ppp")
                       .arg(scan ? scan->ScannerId : QString())
                       .arg(print.width())
                       .arg(print.height())
                       .arg(scan ? scan->Resolucion : 500));
  Actualizar();
}

}  // namespace orq::imaging
