// The calibration set of the quality grader: each image's reference grade and, when the
// reference grader computed them, its eleven features (tests/fixtures/quality/reference.tsv).
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/quality/NfiqClassifier.h"

namespace orq::test {

struct QualityReference {
  std::string image;
  int grade = 0;
  bool hasFeatures = false;  // false when the reference grader stopped early
  quality::NfiqFeatures features{};
};

inline std::string qualityFixtures() { return ORQ_QUALITY_FIXTURES; }

inline std::vector<QualityReference> readQualityReferences() {
  std::vector<QualityReference> rows;
  std::ifstream in(qualityFixtures() + "/reference.tsv");
  std::string line;
  std::getline(in, line);  // column names
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream cellStream(line);
    for (std::string cell; std::getline(cellStream, cell, '\t');) cells.push_back(cell);
    QualityReference row;
    row.image = cells.at(0);
    row.grade = std::stoi(cells.at(3));
    row.hasFeatures = cells.at(4) == "0";
    for (int i = 0; row.hasFeatures && i < quality::kNfiqFeatureCount; ++i)
      row.features[i] = std::stod(cells.at(5 + i));
    rows.push_back(row);
  }
  return rows;
}

}  // namespace orq::test
