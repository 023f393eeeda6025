// Where a print dialog's "Imprimir a archivo (PDF)" proposes to write: the document's name in
// the clerk's documents folder, as the program's own save dialogs do. Left alone, Qt proposes
// the current folder, which is the office folder among the tables.
#pragma once

#include <QString>

class QPrintDialog;
class QPrintPreviewDialog;

namespace orq::reports {

// `documentName` (without ".pdf") as the dialog's file.
void printToFileInDocuments(QPrintDialog& dialog, const QString& documentName);

// The same for the print dialog that the preview opens from its print button.
void printToFileInDocuments(QPrintPreviewDialog& preview, const QString& documentName);

}  // namespace orq::reports
