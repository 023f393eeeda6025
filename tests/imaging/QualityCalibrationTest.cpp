// The grader on the calibration set: how often its status and grade match the reference
// grader's, and how far each of its features lies from the reference grader's on the images
// both graded. Each figure is guarded at the level the grader reaches, so that a step that
// loses agreement fails here; the table printed beside shows where it stands.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cmath>
#include <cstdio>

#include "imaging/quality/NfiqGrader.h"
#include "tests/imaging/QualityReference.h"

namespace orq::test {
namespace {

struct Agreement {
  int statuses = 0;  // graded by both, or stopped early by both
  int exact = 0;
  int withinOne = 0;
  int bothGraded = 0;
  double featureDistance[quality::kNfiqFeatureCount] = {};  // summed over the images both graded
};

Agreement gradeCalibrationSet(const std::vector<QualityReference>& references) {
  Agreement agreement;
  for (const auto& reference : references) {
    const QImage image(QString::fromStdString(qualityFixtures() + "/images/" + reference.image + ".png"));
    EXPECT_EQ(image.format(), QImage::Format_Grayscale8) << reference.image;
    const quality::GreyImage grey{image.constBits(), image.width(), image.height(),
                                  static_cast<int>(image.bytesPerLine())};
    const quality::NfiqGrading grading = quality::CalificarHuella(grey);
    const bool graded = grading.status == quality::kNfiqGraded;
    agreement.statuses += graded == reference.hasFeatures;
    agreement.exact += grading.grade == reference.grade;
    agreement.withinOne += std::abs(grading.grade - reference.grade) <= 1;
    std::printf("%-24s ref %d ours %d status %d |", reference.image.c_str(), reference.grade, grading.grade,
                grading.status);
    for (int i = 0; graded && i < quality::kNfiqFeatureCount; ++i)
      std::printf(i < 7 ? " %.0f/%.0f" : " %.2f/%.2f", grading.features[i], reference.features[i]);
    std::printf("\n");
    if (graded && reference.hasFeatures) {
      ++agreement.bothGraded;
      for (int i = 0; i < quality::kNfiqFeatureCount; ++i)
        agreement.featureDistance[i] += std::abs(grading.features[i] - reference.features[i]);
    }
  }
  return agreement;
}

TEST(NfiqCalibration, StatusesGradesAndFeaturesStayAsCloseToTheReferenceGrader) {
  const auto references = readQualityReferences();
  ASSERT_EQ(references.size(), 105u);
  const Agreement agreement = gradeCalibrationSet(references);

  // Of the 105 images: what the grader reaches, and what is asked of it.
  struct Count {
    const char* what;
    int reached;
    int least;
    int asked;
  };
  const Count counts[] = {
      {"same status (graded, or stopped early)", agreement.statuses, 104, 100},
      {"same grade", agreement.exact, 92, 90},
      {"grade within one", agreement.withinOne, 103, 102},
  };
  for (const Count& c : counts) {
    std::printf("%-40s %3d of 105 (%.1f %%), guarded at %d, asked %d\n", c.what, c.reached, 100.0 * c.reached / 105,
                c.least, c.asked);
    EXPECT_GE(c.reached, c.least) << c.what;
  }

  // Mean distance from the reference grader's feature, over the images both graded.
  struct Feature {
    const char* name;
    double largest;
  };
  const Feature features[quality::kNfiqFeatureCount] = {
      {"foreground blocks", 5.1},   {"minutiae", 9.0},           {"reliability > 0.5", 1.35},
      {"reliability > 0.6", 1.35},  {"reliability > 0.7", 1.1},   {"reliability > 0.8", 0.82},
      {"reliability > 0.9", 0.40},  {"share at level 1", 0.009}, {"share at level 2", 0.011},
      {"share at level 3", 0.0025}, {"share at level 4", 0.0025},
  };
  ASSERT_GE(agreement.bothGraded, 80);
  for (int i = 0; i < quality::kNfiqFeatureCount; ++i) {
    const double distance = agreement.featureDistance[i] / agreement.bothGraded;
    std::printf("%-20s mean distance %8.3f (guarded at %g) over %d images\n", features[i].name, distance,
                features[i].largest, agreement.bothGraded);
    EXPECT_LE(distance, features[i].largest) << features[i].name;
  }
}

}  // namespace
}  // namespace orq::test
