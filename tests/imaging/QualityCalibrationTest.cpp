// The grader on the calibration set: how far its features are from the reference grader's,
// image by image and on average, and how often its grade matches the reference grade.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cmath>
#include <cstdio>

#include "imaging/quality/NfiqGrader.h"
#include "tests/imaging/QualityReference.h"

namespace orq::test {
namespace {

const char* const kFeatureNames[quality::kNfiqFeatureCount] = {
    "foreground", "minutiae", "rel>0.5", "rel>0.6", "rel>0.7", "rel>0.8",
    "rel>0.9",    "zone1",    "zone2",   "zone3",   "zone4"};

TEST(NfiqCalibration, GradesTrackTheReferenceGrader) {
  const auto references = readQualityReferences();
  ASSERT_EQ(references.size(), 105u);
  int exact = 0, withinOne = 0, bothGraded = 0;
  double featureDifference[quality::kNfiqFeatureCount] = {};
  double featureDistance[quality::kNfiqFeatureCount] = {};
  for (const auto& reference : references) {
    const QImage image(QString::fromStdString(qualityFixtures() + "/images/" + reference.image + ".png"));
    ASSERT_EQ(image.format(), QImage::Format_Grayscale8) << reference.image;
    const quality::GreyImage grey{image.constBits(), image.width(), image.height(),
                                  static_cast<int>(image.bytesPerLine())};
    const quality::NfiqGrading grading = quality::CalificarHuella(grey);
    exact += grading.grade == reference.grade;
    withinOne += std::abs(grading.grade - reference.grade) <= 1;
    std::printf("%-24s ref %d ours %d status %d |", reference.image.c_str(), reference.grade,
                grading.grade, grading.status);
    for (int i = 0; grading.status == quality::kNfiqGraded && i < quality::kNfiqFeatureCount; ++i)
      std::printf(i < 7 ? " %.0f/%.0f" : " %.2f/%.2f", grading.features[i], reference.features[i]);
    if (grading.status == quality::kNfiqGraded && reference.hasFeatures) {
      ++bothGraded;
      for (int i = 0; i < quality::kNfiqFeatureCount; ++i) {
        featureDifference[i] += grading.features[i] - reference.features[i];
        featureDistance[i] += std::abs(grading.features[i] - reference.features[i]);
      }
    }
    std::printf("\n");
  }
  std::printf("over the %d images graded by both: mean difference (ours - reference), mean distance\n",
              bothGraded);
  for (int i = 0; i < quality::kNfiqFeatureCount; ++i)
    std::printf("  %-10s %+9.3f %9.3f\n", kFeatureNames[i], featureDifference[i] / std::max(1, bothGraded),
                featureDistance[i] / std::max(1, bothGraded));
  const double count = static_cast<double>(references.size());
  std::printf("grades: %.0f %% exact, %.0f %% within one\n", 100 * exact / count, 100 * withinOne / count);
  // Floors a little under what the grader reaches today, to catch a step that breaks it.
  EXPECT_GE(exact / count, 0.74);
  EXPECT_GE(withinOne / count, 0.91);
}

}  // namespace
}  // namespace orq::test
