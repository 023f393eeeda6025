// Our NFIQ 1.0 grader: the quality of a finger image at 500 ppi on NIST's scale, 1 (best) to
// 5 (worst), with the status of the grading and the features the grade came from.
#pragma once

#include "imaging/quality/GreyImage.h"
#include "imaging/quality/NfiqClassifier.h"

namespace orq::quality {

enum NfiqStatus {
    kNfiqGraded = 0,
    kNfiqEmptyImage = 1,     // no block with usable ridges
    kNfiqTooFewMinutiae = 2, // five minutiae or fewer
};

struct NfiqGrading {
    int status = kNfiqEmptyImage;
    int grade = 5;
    NfiqFeatures features{};  // computed when status is kNfiqGraded
};

// An image larger than kNfiqMaxSide on a side is graded on its centre (no finger is that
// large at 500 ppi), which bounds the time and memory of a grading.
inline constexpr int kNfiqMaxSide = 2048;

NfiqGrading CalificarHuella(const GreyImage& image);

}  // namespace orq::quality
