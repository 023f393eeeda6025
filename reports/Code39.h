// Code 39 bar codes from zint: the bars of a value as rectangles filling a given box.
#pragma once

#include <QRectF>
#include <QString>
#include <vector>

namespace orq::reports {

// The bars of `data` (digits, capitals, space and - . $ / + %) scaled to `box`, without a
// check character and without the human-readable line. Throws std::runtime_error naming the
// value when zint refuses it.
std::vector<QRectF> code39Bars(const QString& data, QRectF box);

}  // namespace orq::reports
