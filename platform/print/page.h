// A printed page as plain values: lines and texts placed in millimetres from the page's top
// left corner. Layout code builds Pages without any device; drawPage() puts one on a painter
// (a preview image or a printer) at any scale.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace platform::print {

enum class Orientation { Portrait, Landscape };

// A4 in millimetres, in the given orientation.
QSizeF a4Size(Orientation orientation);

struct TextItem {
    double x = 0;        // left edge, mm
    double y = 0;        // top of the text line, mm
    QString text;
    double points = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString family;      // empty: the page face
};

struct LineItem {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // mm
};

// A rectangle filled with a colour, drawn under the lines and texts.
struct FillItem {
    double x = 0, y = 0, width = 0, height = 0;   // mm
    QColor color;
};

struct Page {
    Orientation orientation = Orientation::Portrait;
    std::vector<FillItem> fills;
    std::vector<LineItem> lines;
    std::vector<TextItem> texts;

    void line(double x1, double y1, double x2, double y2) { lines.push_back({x1, y1, x2, y2}); }
    void text(double x, double y, const QString &s, double points = 8, bool bold = false)
    {
        TextItem t;
        t.x = x;
        t.y = y;
        t.text = s;
        t.points = points;
        t.bold = bold;
        texts.push_back(t);
    }
    // Every text of the page, top to bottom and left to right, for tests.
    QStringList textsInReadingOrder() const;
};

// A document whose pages are laid out one at a time, when each is drawn: printing or showing
// a long list holds one page, not all of them. page(i) lays out page i (from 0 to count - 1).
struct Document {
    int count = 0;
    std::function<Page(int index)> page;
};

// The pages laid out already, as a document (the document keeps them).
Document documentOf(std::vector<Page> pages);
// Every page of the document, laid out now.
std::vector<Page> pagesOf(const Document &document);

// The face every page is printed in; it has the Korean glyphs.
QFont pageFont(double points, bool bold);

// Width in millimetres of a text in pageFont(points, bold) when printed. Measured on a fixed
// high-resolution surface, so a layout is the same for the preview and the printer.
double textWidthMm(const QString &text, double points, bool bold = false);

// Draws the page with its top left corner at the painter's origin. pixelsPerMm is the scale of
// the painter's device; fonts are set in points and so must match the device's resolution
// (a QImage with that resolution, or a QPrinter).
void drawPage(QPainter &painter, const Page &page, double pixelsPerMm);

// The page drawn on a white image at the given zoom (1.0: 96 pixels to the inch).
QImage renderPage(const Page &page, double zoom);

} // namespace platform::print
