// Pages on a printer or into a PDF file through QPrinter, A4, in millimetres.
#pragma once

#include "platform/print/page.h"

#include <QString>

#include <functional>
#include <vector>

class QPrinter;
class QWidget;

namespace platform::print {

// Sets A4, the orientation and the smallest margins the printer allows; the printer's page
// origin then is the corner of its printable area, which the pages' millimetres count from.
void preparePrinter(QPrinter &printer, Orientation orientation);

// Prints the document, each page laid out as it is drawn. False (with *error set) when the
// printer cannot be started or a page cannot be begun; a document without pages prints nothing
// and succeeds. When the printer writes a file, the document is written beside it under a
// temporary name and replaces the file only once complete: on failure an earlier file of that
// name stays as it was, and *error names the file.
bool printDocument(QPrinter &printer, const Document &document, QString *error = nullptr);
// The pages as one document, as printDocument prints it.
bool printPages(QPrinter &printer, const std::vector<Page> &pages, QString *error = nullptr);

// Prints each page as a job of its own, as the preview's print does, so a long list leaves the
// printer page by page. When the printer writes a file, every page goes into that one file.
// False (with *error set) at the first page that fails.
bool printDocumentAsJobs(QPrinter &printer, const Document &document, QString *error = nullptr);

// Prints the pages into a PDF file.
bool printPagesToPdf(const QString &path, const std::vector<Page> &pages, QString *error = nullptr);

// How the program asks for a printer before printing: by default the system print dialog.
// Tests install a chooser that points the printer at a PDF file (or answers cancel).
using PrinterChooser = std::function<bool(QPrinter &printer, QWidget *parent)>;
PrinterChooser setPrinterChooser(PrinterChooser chooser);
bool choosePrinter(QPrinter &printer, QWidget *parent);

} // namespace platform::print
