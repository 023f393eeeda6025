// The grading pipeline: ridge flow per block, quality map, binarisation, minutiae, then the
// eleven features through the classifier. Empty images, images of noise and images with too
// few minutiae stop early with the worst grade.
#include "imaging/quality/NfiqGrader.h"

#include <algorithm>

#include "imaging/quality/BlockMaps.h"
#include "imaging/quality/Minutiae.h"
#include "imaging/quality/QualityMap.h"
#include "imaging/quality/RidgeBinarisation.h"

namespace orq::quality {
namespace {

constexpr int kFewestMinutiae = 6;
// Directions of distant blocks agreeing little more often than by chance (5 in 16): the image
// shows noise, not ridges, and its line ends are not minutiae. NIST's grader has no such test
// and grades noise, usually 5 but not always; here it is ungradable, like a finger without
// minutiae, so that it counts as such in the average of a set.
constexpr double kLeastDirectionAgreement = 6.0 / 16;
constexpr double kReliabilitySteps[] = {0.5, 0.6, 0.7, 0.8, 0.9};

GreyImage centre(const GreyImage& image) {
    GreyImage part = image;
    part.width = std::min(image.width, kNfiqMaxSide);
    part.height = std::min(image.height, kNfiqMaxSide);
    part.pixels = image.row((image.height - part.height) / 2) + (image.width - part.width) / 2;
    return part;
}

}  // namespace

NfiqGrading CalificarHuella(const GreyImage& whole) {
    NfiqGrading grading;
    if (whole.pixels == nullptr || whole.width <= 0 || whole.height <= 0) return grading;
    const GreyImage image = centre(whole);

    const BlockMaps maps = AnalizarFlujo(image);
    const QualityMap quality = CalcularMapaCalidad(maps);
    int levelCounts[5] = {};
    for (const uint8_t level : quality.level) ++levelCounts[level];
    const int foreground = levelCounts[1] + levelCounts[2] + levelCounts[3] + levelCounts[4];
    if (foreground == 0) return grading;

    if (maps.directionAgreement < kLeastDirectionAgreement) {
        grading.status = kNfiqTooFewMinutiae;
        return grading;
    }

    std::vector<uint8_t> ridges = BinarizarCrestas(image, maps, quality);
    const std::vector<Minucia> minutiae = DetectarMinucias(ridges, image, quality);
    if (static_cast<int>(minutiae.size()) < kFewestMinutiae) {
        grading.status = kNfiqTooFewMinutiae;
        return grading;
    }

    NfiqFeatures& features = grading.features;
    features[0] = foreground;
    features[1] = static_cast<double>(minutiae.size());
    for (int step = 0; step < 5; ++step)
        features[2 + step] = static_cast<double>(std::count_if(
            minutiae.begin(), minutiae.end(),
            [&](const Minucia& m) { return m.reliability > kReliabilitySteps[step]; }));
    for (int level = 1; level <= 4; ++level)
        features[6 + level] = static_cast<double>(levelCounts[level]) / foreground;
    grading.status = kNfiqGraded;
    grading.grade = ClasificarNfiq(features);
    return grading;
}

}  // namespace orq::quality
