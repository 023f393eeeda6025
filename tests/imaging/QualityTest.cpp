// Tests of the fingerprint quality grader: the classifier against the reference grades, the
// slot grading contract and its texts, and images no finger scanner should produce.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <vector>

#include "imaging/quality/NFIQUtil.h"
#include "imaging/quality/NfiqGrader.h"
#include "tests/imaging/QualityReference.h"

namespace orq::test {
namespace {

using quality::CalcularNFIQ;

QImage referenceFinger() {
  return QImage(QString::fromStdString(qualityFixtures() + "/images/nist__orig.png"));
}

QImage uniformImage(int width, int height, uint8_t grey) {
  QImage image(width, height, QImage::Format_Grayscale8);
  image.fill(QColor(grey, grey, grey));
  return image;
}

// Grey levels spread evenly over `spread` levels round mid-grey.
QImage noiseImage(int width, int height, int spread = 256) {
  QImage image(width, height, QImage::Format_Grayscale8);
  uint32_t state = 12345;
  for (int y = 0; y < height; ++y) {
    uchar* line = image.scanLine(y);
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      line[x] = static_cast<uchar>(128 - spread / 2 + int(state >> 24) * spread / 256);
    }
  }
  return image;
}

TEST(NfiqClassifier, ReferenceFeaturesGiveEveryReferenceGrade) {
  const auto references = readQualityReferences();
  int graded = 0;
  for (const auto& reference : references) {
    if (!reference.hasFeatures) continue;
    EXPECT_EQ(quality::ClasificarNfiq(reference.features), reference.grade) << reference.image;
    ++graded;
  }
  EXPECT_EQ(graded, 80);
}

TEST(CalcularNFIQ, GradesTheFirstColumnsThatAreAMultipleOfFour) {
  const QImage finger = referenceFinger();
  ASSERT_FALSE(finger.isNull());
  QImage slot = finger.copy(0, 0, 401, finger.height());
  int grade = 0;
  const int status = CalcularNFIQ(slot, grade);
  EXPECT_EQ(slot.width(), 400);
  EXPECT_EQ(slot, finger.copy(0, 0, 400, finger.height()).convertToFormat(slot.format()));

  const QImage first400 = finger.copy(0, 0, 400, finger.height());
  const quality::NfiqGrading direct = quality::CalificarHuella(
      {first400.constBits(), 400, first400.height(), static_cast<int>(first400.bytesPerLine())});
  EXPECT_EQ(status, direct.status);
  EXPECT_EQ(grade, direct.grade);
  EXPECT_EQ(status, 0);
}

TEST(CalcularNFIQ, WithoutAnImageLeavesTheGrade) {
  QImage slot;
  int grade = 0;
  EXPECT_EQ(CalcularNFIQ(slot, grade), -2);
  EXPECT_EQ(grade, 0);
}

TEST(CalcularNFIQ, HostileImagesGetAStatusAndTheWorstGrade) {
  struct Case {
    const char* name;
    QImage image;
    int width;  // after the crop
  };
  const Case cases[] = {
      {"1 x 1", uniformImage(1, 1, 128), 0},
      {"3 x 500", noiseImage(3, 500), 0},
      {"all black", uniformImage(500, 500, 0), 500},
      {"all white", uniformImage(500, 500, 255), 500},
      {"one row", noiseImage(500, 1), 500},
      {"random noise", noiseImage(500, 500), 500},
      {"noise over a third of the grey levels", noiseImage(500, 500, 96), 500},
      {"10000 x 10000 noise", noiseImage(10000, 10000), 10000},
  };
  for (const Case& c : cases) {
    QImage slot = c.image;
    int grade = 0;
    const int status = CalcularNFIQ(slot, grade);
    EXPECT_EQ(slot.width(), c.width) << c.name;
    EXPECT_TRUE(status == 1 || status == 2) << c.name << ": status " << status;
    EXPECT_EQ(grade, 5) << c.name;
  }
}

TEST(CalcularNFIQ, ColourAndIndexedImagesAreGradedAsGrey) {
  const QImage finger = referenceFinger();
  QImage grey = finger;
  QImage indexed = finger.convertToFormat(QImage::Format_Indexed8);
  int greyGrade = 0, indexedGrade = 0;
  EXPECT_EQ(CalcularNFIQ(grey, greyGrade), CalcularNFIQ(indexed, indexedGrade));
  EXPECT_EQ(greyGrade, indexedGrade);
}

TEST(QualityTexts, GradesStatusesAndAverages) {
  struct Case {
    int status;
    int grade;
    const char* text;
  };
  const Case cases[] = {
      {0, 1, "1 (Excelente)"},
      {0, 2, "2 (Muy buena)"},
      {0, 3, "3 (Buena)"},
      {0, 4, "4 (Regular)"},
      {1, 5, "5 (Mala, Imagen vacía)"},
      {2, 5, "5 (Mala, Faltan minucias)"},
      {-1, 0, "0 (Error: falta huella!, ERROR: Falta GBNFIQ.DLL)"},
      {-2, 0, "0 (Error: falta huella!, Falta cargar la imagen)"},
      {-3, 0, "0 (Error: falta huella!, Falta memoria para procesar la imagen)"},
      {0, 7, "7 ()"},
      {5, 9, "9 (Error: No hay impresiones)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(quality::TextoCalidad(c.status, c.grade), QString::fromUtf8(c.text))
        << c.status << " " << c.grade;
}

// The average counts every finger with an image: an empty or minutiae-less one is the worst
// grade and makes the set at best "Regular", which asks for a retake; graded fingers count
// with their grades as they are.
TEST(QualityTexts, AverageOverTheFingersWithAnImage) {
  struct Case {
    std::vector<int> statuses;
    std::vector<int> grades;
    int average;
    const char* line;
  };
  const Case cases[] = {
      {{0, 0, 0}, {1, 2, 2}, 1, "Promedio = 1 (Excelente)"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 5}, 4, "Promedio = 4 (Regular)"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}, 4, "Promedio = 4 (Regular)"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 5}, 1, "Promedio = 1 (Excelente)"},
      {{0, 0, 0, -2, -3, -1}, {2, 3, 3, 0, 0, 0}, 2, "Promedio = 2 (Muy buena)"},
      {{0, 0, 1}, {5, 5, 0}, 5, "Promedio = 5 (Mala)"},
      {{-2, -2, 1, 2}, {0, 0, 5, 5}, 5, "Promedio = 5 (Mala)"},
      {{-2, -2, -3}, {0, 0, 0}, 9, "Promedio = 9 (Error: No hay impresiones)"},
      {{}, {}, 9, "Promedio = 9 (Error: No hay impresiones)"},
  };
  for (const Case& c : cases) {
    const int average = quality::PromedioNFIQ(c.statuses, c.grades);
    EXPECT_EQ(average, c.average) << c.line;
    EXPECT_EQ(quality::TextoPromedio(average), QString::fromUtf8(c.line));
  }
}

}  // namespace
}  // namespace orq::test
