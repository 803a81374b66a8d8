// The A4 pages of the print preview: page model chosen from the grid's column widths, the
// page header in its two variants, the ruled header band and rows. Plain functions; the preview
// window and the printer draw what they return.
#pragma once

#include "desk/printing/gridtable.h"
#include "platform/print/page.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <functional>

namespace desk::printing {

// Where the page title stands. Centred: in the middle of the table (the period and summary
// screens). Keyed: in the middle of a portrait page, in both orientations (the list screens).
enum class HeaderVariant { Centred, Keyed };

// The variant that the screens' two key texts choose: an empty first key, or "A" and "A",
// give Centred; anything else Keyed.
HeaderVariant headerVariantFor(const QString &key1, const QString &key2);

// What a screen hands to the preview besides its grid.
struct PrintRequest {
    QString title;                    // the screen's caption
    std::array<QString, 3> labels;    // the three condition lines
    std::array<QString, 3> values;
    HeaderVariant variant = HeaderVariant::Keyed;
};

struct PreviewModel {
    platform::print::Orientation orientation = platform::print::Orientation::Portrait;
    int rowsPerPage = 45;
    int pageWidth = 192;   // table width, mm
    int top = 15;
    int left = 4;
    int pageCount = 0;
    std::vector<double> widths;   // scaled width (mm) of every grid column; 0 when not printed
};

// Text widths in mm (platform::print::textWidthMm by default; tests may pass a fixed measure).
using Measure = std::function<double(const QString &text, double points, bool bold)>;

// measure, or platform::print::textWidthMm when measure is empty.
Measure measureOrDefault(const Measure &measure);

// A cell's text as it is drawn: its left edge (mm) and its size.
struct PlacedText {
    double x = 0;
    double points = 0;
};

// Places text whole inside the cell [left, left + width], pad mm clear of either border: at its
// size and by its alignment (an HAlignCode) when it fits, else at the largest smaller size that
// fits, so that a wide figure never runs over a border or into its neighbour.
PlacedText placeInCell(const QString &text, double left, double width, int align, double points, bool bold,
                       const Measure &measure, double pad);

// Chooses orientation, rows per page and table width from the printed columns (1 to
// MaxCols - 1 of width above 0), and scales the columns to the table width.
PreviewModel previewModel(const GridTable &grid);

// First and last grid row of page index p (from 0); first > last when the page has no rows.
std::pair<int, int> pageRows(const GridTable &grid, const PreviewModel &model, int pageIndex);

// One whole page: header, band and the rows of page index p. The page text reads
// "Page : n of m".
platform::print::Page previewPage(const GridTable &grid, const PrintRequest &request, const PreviewModel &model,
                                  int pageIndex, const QDateTime &printedAt, const Measure &measure = {});

// Every page of the document (none for a grid without rows).
std::vector<platform::print::Page> previewPages(const GridTable &grid, const PrintRequest &request,
                                                const QDateTime &printedAt, const Measure &measure = {});

} // namespace desk::printing
