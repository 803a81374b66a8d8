// The pages of a grid printed straight to the printer, without the preview: title block on the
// first page, a numbered header band on every page, ruled rows. Plain functions.
#pragma once

#include "desk/printing/gridtable.h"
#include "desk/printing/previewlayout.h"
#include "platform/print/page.h"

#include <QDateTime>

#include <array>
#include <optional>
#include <vector>

namespace desk::printing {

struct DirectRequest {
    QString title;
    std::array<QString, 3> labels;
    std::array<QString, 3> values;
};

struct DirectModel {
    platform::print::Orientation orientation = platform::print::Orientation::Portrait;
    int rowsPerPage = 45;
    int tableWidth = 192;
    int pageHeight = 275;
    int top = 15;
    int roundedSum = 0;            // W: the width sum rounded to a whole number
    std::vector<double> widths;    // scaled width (mm) per grid column, 0 when not printed
};

// The page model of columns 1 to MaxCols - 1: portrait up to a width sum of 95, landscape above.
DirectModel directModel(const GridTable &grid);

// The document, each page laid out when it is drawn; grid must outlive it. printableWidth is
// the width (mm) the title is centred on; 0 takes the A4 width of the orientation. nullopt when
// the widths round to 0 although the grid has columns to print: nothing can be laid out, and
// nothing is printed.
std::optional<platform::print::Document> directDocument(const GridTable &grid, const DirectRequest &request,
                                                         const QDateTime &printedAt, double printableWidth = 0,
                                                         const Measure &measure = {});

// Every page of the document at once, as directDocument lays them out (nullopt as there).
std::optional<std::vector<platform::print::Page>> directPages(const GridTable &grid, const DirectRequest &request,
                                                              const QDateTime &printedAt, double printableWidth = 0,
                                                              const Measure &measure = {});

} // namespace desk::printing
