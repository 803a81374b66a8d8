// A grid printed the way the grid's own print set-up describes it: header and footer control
// strings, margins, orientation, centring, scaling, what to print. The print dialogs edit these
// settings; gridPrintPages() lays the pages out.
#pragma once

#include "desk/printing/gridtable.h"
#include "platform/print/page.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

namespace desk::printing {

enum class PrintScaling { None = 0, SmartPrint = 1, Zoom = 2, BestFit = 3 };
enum class PrintRange { All = 0, CellRange = 1, CurrentPage = 2, PageRange = 3 };

struct GridPrintSettings {
    QString header;
    QString footer;
    // Margins in twips (1440 to the inch).
    int marginTop = 1080, marginBottom = 1080, marginLeft = 432, marginRight = 432;
    platform::print::Orientation orientation = platform::print::Orientation::Portrait;
    bool centreH = true, centreV = false;
    PrintScaling scaling = PrintScaling::None;
    double zoomFactor = 1.0;
    int bestFitTall = 1, bestFitWide = 1;
    bool colHeaders = true, rowHeaders = true, gridLines = true, border = true, useDataMax = true, colour = true,
         shadows = true;
    PrintRange range = PrintRange::All;
    int pageStart = 1, pageEnd = 1;
    int col = 1, col2 = 1, row = 1, row2 = 1;   // the cell range
    int currentPage = 1;
};

// The settings a preview starts from: header with the title, footer with the print time and
// the page number, margins 0.75 / 0.3 inch, orientation by the grid's width.
GridPrintSettings previewSettings(const GridTable &grid, const QString &title);
// The header and footer control strings of the preview (footer size 8 at first, 9 after paging).
QString previewHeader(const QString &title);
QString previewFooter(int size);

// ---- header and footer control strings ----

struct HeaderFont {
    QString face;
    int size = 0;
    bool bold = false, italic = false, underline = false, strike = false;
};

struct HeaderCell {
    QString text;
    HeaderFont font;
    bool placeholder = false;   // holds <Page Number>, <Date> or <Time>: read-only, grey
};

// The editor's table: 9 lines of left (column 1), centred (3) and right (5) texts.
struct HeaderGrid {
    static constexpr int kRows = 9;
    std::array<std::array<HeaderCell, 3>, kRows> cells;   // [row - 1][0 left, 1 centre, 2 right]
    HeaderCell &at(int row, int col) { return cells[std::size_t(row - 1)][std::size_t(col / 2)]; }
    const HeaderCell &at(int row, int col) const { return cells[std::size_t(row - 1)][std::size_t(col / 2)]; }
};

inline const QString kPagePlaceholder = QStringLiteral("<Page Number>");
inline const QString kDatePlaceholder = QStringLiteral("<Date>");
inline const QString kTimePlaceholder = QStringLiteral("<Time>");

// Parses a control string into grid (emptied first). False with *error ("Error parsing TEXT",
// "Error parsing FONT NAME", "Error parsing FONT SIZE") when the string breaks off; what was
// parsed until then stays.
bool parseHeaderString(const QString &text, HeaderGrid &grid, QString *error = nullptr);
// The control string of one cell (column 1, 3 or 5).
QString headerCellString(const HeaderCell &cell, int col);
// The control string of the whole table.
QString headerString(const HeaderGrid &grid);

// ---- the print-out ----

// The print-out (all of its pages; rangedDocument() picks those to print), each page laid out
// when it is drawn; grid must outlive it.
platform::print::Document gridPrintDocument(const GridTable &grid, const GridPrintSettings &settings,
                                            const QDateTime &printedAt);
platform::print::Document rangedDocument(const platform::print::Document &document, const GridPrintSettings &settings);
// The same, every page at once.
std::vector<platform::print::Page> gridPrintPages(const GridTable &grid, const GridPrintSettings &settings,
                                                  const QDateTime &printedAt);
std::vector<platform::print::Page> rangedPages(const std::vector<platform::print::Page> &pages,
                                               const GridPrintSettings &settings);

// The zoom presets of the preview, in the order of the page set-up's list.
QStringList previewZoomTexts();

} // namespace desk::printing
