// The quality summary window: one line per finger with its grade text, the average on the
// second line, filled while the progress bar advances.
#include "imaging/windows/UFCalidad.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "imaging/fingers/FingerNames.h"
#include "imaging/quality/NFIQUtil.h"

namespace orq::imaging {

TFCalidad::TFCalidad(QWidget* parent)
    : QWidget(parent, Qt::Tool),
      texto_(new QPlainTextEdit),
      avance_(new QProgressBar),
      barraEstado_(new QStatusBar) {
  texto_->setReadOnly(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(texto_);
  layout->addWidget(avance_);
  layout->addWidget(barraEstado_);
  resize(360, 300);
}

int TFCalidad::MostrarCalidad(const QString& titulo, std::span<const int> estados,
                              std::span<const int> calidades) {
  setWindowTitle(titulo);
  avance_->setRange(0, 10);
  avance_->setValue(0);
  texto_->clear();
  texto_->appendPlainText(titulo);
  texto_->appendPlainText(QString());
  show();
  for (int dedo = 1; dedo <= 10; ++dedo) {
    const size_t i = static_cast<size_t>(dedo - 1);
    const int estado = i < estados.size() ? estados[i] : quality::kEstadoSinImagen;
    const int calidad = i < calidades.size() ? calidades[i] : 0;
    texto_->appendPlainText(NombreDedo(dedo) + QStringLiteral(" = ") + quality::TextoCalidad(estado, calidad));
    avance_->setValue(dedo);
  }
  const int promedio = quality::PromedioNFIQ(estados, calidades);
  QTextCursor linea(texto_->document()->findBlockByNumber(1));
  linea.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  linea.insertText(quality::TextoPromedio(promedio));
  barraEstado_->showMessage(QStringLiteral("Listo!"));
  return promedio;
}

}  // namespace orq::imaging
