// The quality summary window: a line per finger, the average on the second line, reused
// from one hand set to the next.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>

#include "imaging/fingers/FingerNames.h"
#include "imaging/windows/UFCalidad.h"

namespace orq::imaging {
namespace {

TEST(TFCalidad, ListsEachFingerAndTheAverageOfThoseWithAnImage) {
  TFCalidad window;
  const int estados[10] = {0, 0, 0, 1, 2, -2, -2, -2, -2, -2};
  const int calidades[10] = {1, 2, 2, 5, 5, 0, 0, 0, 0, 0};
  EXPECT_EQ(window.MostrarCalidad("Calidad de la huella", estados, calidades), 4);
  EXPECT_EQ(window.texto().toPlainText(),
            QString::fromUtf8("Calidad de la huella\n"
                              "Promedio = 4 (Regular)\n"
                              "Pulgar Derecho = 1 (Excelente)\n"
                              "Índice Derecho = 2 (Muy buena)\n"
                              "Medio Derecho = 2 (Muy buena)\n"
                              "Anular Derecho = 5 (Mala, Imagen vacía)\n"
                              "Meñique Derecho = 5 (Mala, Faltan minucias)\n"
                              "Pulgar Izquierdo = 0 (Error: falta huella!, Falta cargar la imagen)\n"
                              "Índice Izquierdo = 0 (Error: falta huella!, Falta cargar la imagen)\n"
                              "Medio Izquierdo = 0 (Error: falta huella!, Falta cargar la imagen)\n"
                              "Anular Izquierdo = 0 (Error: falta huella!, Falta cargar la imagen)\n"
                              "Meñique Izquierdo = 0 (Error: falta huella!, Falta cargar la imagen)"));
  EXPECT_EQ(window.windowTitle(), "Calidad de la huella");
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.windowFlags() & Qt::Tool) << "a tool window beside the capture window, usable while it is open";
  EXPECT_EQ(window.avance().value(), 10);
  EXPECT_EQ(window.barraEstado().currentMessage(), "Listo!");

  const int ninguno[10] = {-2, -2, -2, -2, -2, -2, -2, -2, -2, -2};
  const int ceros[10] = {};
  EXPECT_EQ(window.MostrarCalidad("Calidad de la huella", ninguno, ceros), 9);
  const QStringList lines = window.texto().toPlainText().split('\n');
  EXPECT_EQ(lines.size(), 12);
  EXPECT_EQ(lines.value(1), "Promedio = 9 (Error: No hay impresiones)");
}

TEST(NombreDedo, NamesTheTenFingersAndNoOther) {
  EXPECT_EQ(NombreDedo(1), "Pulgar Derecho");
  EXPECT_EQ(NombreDedo(5), QString::fromUtf8("Meñique Derecho"));
  EXPECT_EQ(NombreDedo(6), "Pulgar Izquierdo");
  EXPECT_EQ(NombreDedo(10), QString::fromUtf8("Meñique Izquierdo"));
  EXPECT_EQ(NombreDedo(0), "Desconocido");
  EXPECT_EQ(NombreDedo(11), "Desconocido");
}

}  // namespace
}  // namespace orq::imaging
