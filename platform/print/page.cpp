#include "platform/print/page.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <vector>

namespace platform::print {

namespace {
constexpr double kMmPerInch = 25.4;
constexpr double kMeasureDpi = 1200;
constexpr double kLineWidthMm = 0.2;
} // namespace

QSizeF a4Size(Orientation orientation)
{
    return orientation == Orientation::Portrait ? QSizeF(210, 297) : QSizeF(297, 210);
}

QStringList Page::textsInReadingOrder() const
{
    std::vector<TextItem> sorted = texts;
    std::stable_sort(sorted.begin(), sorted.end(), [](const TextItem &a, const TextItem &b) {
        if (a.y != b.y)
            return a.y < b.y;
        return a.x < b.x;
    });
    QStringList out;
    for (const auto &t : sorted)
        out << t.text;
    return out;
}

Document documentOf(std::vector<Page> pages)
{
    auto kept = std::make_shared<const std::vector<Page>>(std::move(pages));
    return {int(kept->size()), [kept](int index) { return (*kept)[std::size_t(index)]; }};
}

std::vector<Page> pagesOf(const Document &document)
{
    std::vector<Page> pages;
    pages.reserve(std::size_t(std::max(0, document.count)));
    for (int i = 0; i < document.count; ++i)
        pages.push_back(document.page(i));
    return pages;
}

QFont pageFont(double points, bool bold)
{
    // NanumBarunGothic first: PDFs printed with NanumGothic map its blank to U+0001, so copied
    // or searched text loses its blanks.
    QFont font;
    font.setFamilies({QStringLiteral("NanumBarunGothic"), QStringLiteral("NanumGothic")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

namespace {

// The widths of the texts measured lately. A list repeats most of its texts (dates, times, names
// of departments) on every page, and a measure shapes the whole text: each is measured once while
// it is remembered. The texts are remembered in a table of fixed size, a text in the place its
// hash gives it, taking the place of the one there before: a long print-out holds no more than a
// short one, and remembering allocates nothing after the table.
class RememberedWidths {
public:
    RememberedWidths() : m_places(kPlaces) {}
    const double *find(const QString &text, double points, bool bold) const
    {
        const Place &place = m_places[placeOf(text)];
        return place.known && place.points == points && place.bold == bold && place.text == text ? &place.width
                                                                                                  : nullptr;
    }
    void keep(const QString &text, double points, bool bold, double width)
    {
        m_places[placeOf(text)] = {text, points, bold, width, true};
    }

private:
    static constexpr std::size_t kPlaces = 4096;
    struct Place {
        QString text;
        double points = 0;
        bool bold = false;
        double width = 0;
        bool known = false;
    };
    static std::size_t placeOf(const QString &text) { return qHash(text) % kPlaces; }
    std::vector<Place> m_places;
};

} // namespace

double textWidthMm(const QString &text, double points, bool bold)
{
    static RememberedWidths remembered;
    if (const double *width = remembered.find(text, points, bold))
        return *width;
    static QImage surface = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(int(kMeasureDpi / kMmPerInch * 1000));
        img.setDotsPerMeterY(int(kMeasureDpi / kMmPerInch * 1000));
        return img;
    }();
    const QFontMetricsF metrics(pageFont(points, bold), &surface);
    const double width = metrics.horizontalAdvance(text) / (surface.logicalDpiX() / kMmPerInch);
    remembered.keep(text, points, bold, width);
    return width;
}

void drawPage(QPainter &painter, const Page &page, double pixelsPerMm)
{
    painter.save();
    for (const auto &f : page.fills)
        painter.fillRect(QRectF(f.x * pixelsPerMm, f.y * pixelsPerMm, f.width * pixelsPerMm, f.height * pixelsPerMm),
                         f.color);
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, kLineWidthMm * pixelsPerMm));
    painter.setPen(pen);
    // The page's lines in one call: a PDF page then strokes them as one path, not one path a line.
    std::vector<QLineF> lines;
    lines.reserve(page.lines.size());
    for (const auto &l : page.lines)
        lines.emplace_back(l.x1 * pixelsPerMm, l.y1 * pixelsPerMm, l.x2 * pixelsPerMm, l.y2 * pixelsPerMm);
    painter.drawLines(lines.data(), int(lines.size()));
    const TextItem *previous = nullptr;
    for (const auto &t : page.texts) {
        // Most texts of a page share one font: it is set again only when it changes.
        if (!previous || t.points != previous->points || t.bold != previous->bold || t.family != previous->family
            || t.italic != previous->italic || t.underline != previous->underline || t.strikeOut != previous->strikeOut) {
            QFont font = pageFont(t.points, t.bold);
            if (!t.family.isEmpty())
                font.setFamilies({t.family, QStringLiteral("NanumBarunGothic")});
            font.setItalic(t.italic);
            font.setUnderline(t.underline);
            font.setStrikeOut(t.strikeOut);
            painter.setFont(font);
        }
        previous = &t;
        const QRectF box(t.x * pixelsPerMm, t.y * pixelsPerMm, 1e6, 1e6);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, t.text);
    }
    painter.restore();
}

QImage renderPage(const Page &page, double zoom)
{
    const double dpi = 96.0 * zoom;
    const double pxPerMm = dpi / kMmPerInch;
    const QSizeF mm = a4Size(page.orientation);
    QImage image(QSize(int(mm.width() * pxPerMm + 0.5), int(mm.height() * pxPerMm + 0.5)), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dpi / kMmPerInch * 1000 + 0.5));
    image.setDotsPerMeterY(int(dpi / kMmPerInch * 1000 + 0.5));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawPage(painter, page, pxPerMm);
    return image;
}

} // namespace platform::print
