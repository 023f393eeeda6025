// Printing replaced by a file: every page of an image written as one page of a PDF, for the
// command-line reception (which has no printer) and the checks that read what was printed.
#pragma once

#include <QString>

namespace orq::tools {

// Writes the PDF; false (and no PDF) when a page of the image does not decode.
bool ImageToPdf(const QString& image, const QString& pdf);

}  // namespace orq::tools
