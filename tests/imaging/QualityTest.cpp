// Tests of the fingerprint quality grader: the classifier against the reference grades.
#include <gtest/gtest.h>

#include "tests/imaging/QualityReference.h"

namespace orq::test {
namespace {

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

}  // namespace
}  // namespace orq::test
