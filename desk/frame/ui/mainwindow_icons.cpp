/*
 * Draws the toolbar icons and the frame's background picture in code, so no image files are loaded
 * here. toolIcon looks up a drawing function by key in a table and runs it on a transparent square
 * pixmap; the functions share a few helpers for figures, sheets, text lines, calendars and
 * characters. All icon coordinates refer to a canvas of 48 by 48. Later shapes cover earlier ones,
 * so the order of the drawing calls is part of each picture. frameBackground stands apart and
 * paints for whatever size it is given.
 */
#include "desk/frame/ui/mainwindow_icons.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <map>

namespace desk::mainwin {

namespace {

// The drawing functions use fixed coordinates for this canvas, so changing the number alone would
// leave the pictures off centre or cut off.
constexpr int Size = 48;

// The point lies between the shoulders and the lower edge, not at the centre. At scale 1 the head
// reaches from 14 to 4 above it and the body from about 2.5 above to 8 below, 10 to each side. For
// the point (17, 30) that gives a head from y 16 to 26 and a body ending at y 38.
void person(QPainter &p, QPointF at, qreal scale, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(at + QPointF(-5 * scale, -14 * scale), 10 * scale, 10 * scale);
    QPainterPath body;
    body.moveTo(at + QPointF(-10 * scale, 8 * scale));
    body.cubicTo(at + QPointF(-10 * scale, -6 * scale), at + QPointF(10 * scale, -6 * scale),
                 at + QPointF(10 * scale, 8 * scale));
    body.closeSubpath();
    p.drawPath(body);
}

// Leaves its grey pen and the fill set on the painter, so callers choose their own pen and brush
// for what follows.
void page(QPainter &p, const QRectF &r, const QColor &fill)
{
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 2));
    p.setBrush(fill);
    p.drawRoundedRect(r, 3, 3);
}

void lines(QPainter &p, const QRectF &r, int count, const QColor &colour)
{
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < count; ++i) {
        // Dividing by count + 1 keeps the lines off the upper and lower edges. Two lines in a box
        // from y 20 with height 16 lie at about 25.3 and 30.7.
        const qreal y = r.top() + (i + 1) * r.height() / (count + 1);
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

void calendar(QPainter &p, const QColor &head)
{
    page(p, QRectF(6, 9, 36, 33), Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(head);
    p.drawRect(QRectF(7, 10, 34, 9));
    p.setBrush(QColor(0x88, 0x88, 0x88));
    // Twelve day cells: the columns start at x 11, 18.5, 26 and 33.5, the rows at y 22, 28 and 34.
    // The last cell ends at (38.5, 38), inside the sheet's edge at 42.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(11 + col * 7.5, 22 + row * 6, 5, 4));
}

// The size is given in pixels, so the character keeps its proportion to the canvas at any screen
// resolution. Without a rectangle it is centred on the whole icon.
void glyph(QPainter &p, const QString &text, const QColor &colour, int pixelSize, const QRectF &r = QRectF(0, 0, Size, Size))
{
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(pixelSize);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

using Painter = std::function<void(QPainter &)>;

// The table is built on the first call and kept for the life of the program. Its keys must match
// those of the toolbar definitions; "TimeSet" also serves as the window icon.
const std::map<QString, Painter> &painters()
{
    static const std::map<QString, Painter> table{
        {QStringLiteral("DBConn"), [](QPainter &p) {
             p.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 2));
             p.setBrush(QColor(0x5b, 0x9b, 0xd5));
             p.drawRect(QRectF(10, 12, 28, 24));
             // Forms the bottom of the cylinder. Its fill covers the lower edge of the box, and
             // the borderless rectangle drawn next hides the upper half of its outline; the lid
             // comes last, over the box's top edge.
             p.drawEllipse(QRectF(10, 30, 28, 10));
             p.setPen(Qt::NoPen);
             p.drawRect(QRectF(11, 13, 26, 22));
             p.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 2));
             p.setBrush(QColor(0x9d, 0xc3, 0xe6));
             p.drawEllipse(QRectF(10, 7, 28, 10));
         }},
        {QStringLiteral("Close"), [](QPainter &p) {
             p.setPen(QPen(QColor(0x20, 0x30, 0x50), 2));
             p.setBrush(QColor(0x44, 0x72, 0xc4));
             p.drawRoundedRect(QRectF(8, 8, 32, 32), 3, 3);
             p.setBrush(Qt::white);
             p.drawRect(QRectF(14, 8, 20, 12));
             p.setBrush(QColor(0xd0, 0xd8, 0xe8));
             p.drawRect(QRectF(13, 26, 22, 14));
         }},
        {QStringLiteral("Main"), [](QPainter &p) {
             QPainterPath roof;
             roof.moveTo(6, 24);
             roof.lineTo(24, 7);
             roof.lineTo(42, 24);
             roof.closeSubpath();
             p.setPen(QPen(QColor(0x8b, 0x2e, 0x1a), 2));
             p.setBrush(QColor(0xd9, 0x53, 0x3b));
             p.drawPath(roof);
             p.setPen(QPen(QColor(0x55, 0x55, 0x55), 2));
             p.setBrush(QColor(0xf2, 0xe6, 0xc9));
             p.drawRect(QRectF(12, 24, 24, 17));
             p.setBrush(QColor(0x7f, 0x5a, 0x3a));
             p.drawRect(QRectF(21, 30, 7, 11));
         }},
        {QStringLiteral("Browser"), [](QPainter &p) {
             p.setPen(QPen(QColor(0x1f, 0x5f, 0x99), 2));
             p.setBrush(QColor(0x9d, 0xd3, 0xf5));
             p.drawEllipse(QRectF(7, 7, 34, 34));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(16, 7, 16, 34));
             p.drawLine(QPointF(7, 24), QPointF(41, 24));
             // The globe has its centre at 24 and radius 17, so at y 15 it spans x from about 9.6
             // to 38.4; the lines from 10 to 38 end just inside it.
             p.drawLine(QPointF(10, 15), QPointF(38, 15));
             p.drawLine(QPointF(10, 33), QPointF(38, 33));
         }},
        {QStringLiteral("TimeSet"), [](QPainter &p) {
             p.setPen(QPen(QColor(0x33, 0x33, 0x33), 3));
             p.setBrush(Qt::white);
             p.drawEllipse(QRectF(7, 7, 34, 34));
             p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 3, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(24, 24), QPointF(24, 12));
             p.drawLine(QPointF(24, 24), QPointF(33, 28));
         }},
        {QStringLiteral("SaleSet"), [](QPainter &p) {
             p.setPen(QPen(QColor(0xb7, 0x8a, 0x00), 2));
             p.setBrush(QColor(0xff, 0xd1, 0x4d));
             p.drawEllipse(QRectF(7, 7, 34, 34));
             glyph(p, QStringLiteral("₩"), QColor(0x7a, 0x5a, 0x00), 22);
         }},
        {QStringLiteral("EmpList"), [](QPainter &p) {
             // The lighter figure is drawn first, so the darker one stands partly in front of it.
             person(p, QPointF(17, 30), 1.0, QColor(0x70, 0x8d, 0xb0));
             person(p, QPointF(29, 33), 1.1, QColor(0x2e, 0x5c, 0x8a));
         }},
        {QStringLiteral("PayList"), [](QPainter &p) {
             page(p, QRectF(9, 5, 30, 38), Qt::white);
             glyph(p, QStringLiteral("₩"), QColor(0x2e, 0x7d, 0x32), 22);
         }},
        {QStringLiteral("History"), [](QPainter &p) {
             page(p, QRectF(5, 11, 38, 27), QColor(0xe8, 0xf0, 0xfa));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0x2e, 0x5c, 0x8a));
             p.drawRect(QRectF(6, 15, 36, 5));
             lines(p, QRectF(10, 20, 20, 16), 2, QColor(0x66, 0x66, 0x66));
         }},
        {QStringLiteral("DayDuty"), [](QPainter &p) { calendar(p, QColor(0xc0, 0x39, 0x2b)); }},
        {QStringLiteral("ManDuty"), [](QPainter &p) {
             calendar(p, QColor(0x2e, 0x7d, 0x32));
             // Drawn over the lower right corner of the calendar; at scale 0.7 the body ends at
             // about y 43.6, still on the canvas.
             person(p, QPointF(35, 38), 0.7, QColor(0x2e, 0x5c, 0x8a));
         }},
        {QStringLiteral("Standard"), [](QPainter &p) {
             page(p, QRectF(6, 6, 36, 36), QColor(0xf4, 0xf4, 0xf4));
             p.setPen(QPen(QColor(0x66, 0x66, 0x66), 3, Qt::SolidLine, Qt::RoundCap));
             // The two arrays belong together by index: each slider has its rail at ys[i] and its
             // knob at knobs[i], which must stay between the rail ends 12 and 36. The rails are
             // drawn first so that the knobs cover them.
             const qreal ys[] = {15, 24, 33};
             const qreal knobs[] = {28, 16, 32};
             for (int i = 0; i < 3; ++i)
                 p.drawLine(QPointF(12, ys[i]), QPointF(36, ys[i]));
             p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1));
             p.setBrush(QColor(0xe6, 0x7e, 0x22));
             for (int i = 0; i < 3; ++i)
                 p.drawEllipse(QPointF(knobs[i], ys[i]), 4, 4);
         }},
        {QStringLiteral("Manager"), [](QPainter &p) {
             person(p, QPointF(20, 32), 1.1, QColor(0x4a, 0x4a, 0x8a));
             p.setPen(QPen(QColor(0xb7, 0x8a, 0x00), 1));
             p.setBrush(QColor(0xff, 0xd1, 0x4d));
             QPainterPath star;
             // Ten corners, 36 degrees apart, alternate between radius 9 for the tips and 4 for
             // the notches. As y grows downwards, starting at minus 90 degrees puts the first tip
             // at the top, at (35, 5); the next notch falls at about (37.4, 10.8).
             for (int i = 0; i < 10; ++i) {
                 const qreal r = i % 2 ? 4 : 9;
                 const qreal a = -M_PI / 2 + i * M_PI / 5;
                 const QPointF pt(35 + r * std::cos(a), 14 + r * std::sin(a));
                 // The first corner must open the path with moveTo; a lineTo there would draw an
                 // edge from the origin.
                 i ? star.lineTo(pt) : star.moveTo(pt);
             }
             star.closeSubpath();
             p.drawPath(star);
         }},
        {QStringLiteral("PwdChg"), [](QPainter &p) {
             p.setPen(QPen(QColor(0x8a, 0x6d, 0x00), 4, Qt::SolidLine, Qt::RoundCap));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(7, 9, 16, 16));
             p.drawLine(QPointF(21, 22), QPointF(39, 40));
             p.drawLine(QPointF(32, 33), QPointF(37, 28));
             p.drawLine(QPointF(36, 37), QPointF(40, 33));
         }},
        {QStringLiteral("Register"), [](QPainter &p) {
             page(p, QRectF(9, 5, 28, 36), Qt::white);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0x2e, 0x7d, 0x32));
             p.drawEllipse(QRectF(24, 24, 20, 20));
             glyph(p, QStringLiteral("+"), Qt::white, 20, QRectF(24, 22, 20, 20));
         }},
        {QStringLiteral("Delete"), [](QPainter &p) {
             page(p, QRectF(9, 5, 28, 36), Qt::white);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0xc0, 0x39, 0x2b));
             p.drawEllipse(QRectF(24, 24, 20, 20));
             p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(30, 30), QPointF(38, 38));
             p.drawLine(QPointF(38, 30), QPointF(30, 38));
         }},
        {QStringLiteral("Printer"), [](QPainter &p) {
             page(p, QRectF(14, 5, 20, 14), Qt::white);
             p.setPen(QPen(QColor(0x44, 0x44, 0x44), 2));
             p.setBrush(QColor(0x9e, 0x9e, 0x9e));
             p.drawRoundedRect(QRectF(5, 18, 38, 16), 3, 3);
             // The printed sheet starts at y 29 while the printer body ends at 34, so drawing it
             // after the body makes it seem to come out in front.
             page(p, QRectF(13, 29, 22, 14), Qt::white);
             lines(p, QRectF(17, 29, 14, 14), 2, QColor(0x88, 0x88, 0x88));
         }},
        {QStringLiteral("Excel"), [](QPainter &p) {
             p.setPen(QPen(QColor(0x1b, 0x5e, 0x20), 2));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(7, 7, 34, 34));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0x21, 0x73, 0x46));
             p.drawRect(QRectF(8, 8, 33, 8));
             p.setPen(QPen(QColor(0x21, 0x73, 0x46), 1));
             // Gives vertical lines at x 18, 29 and 40; the loop below gives horizontal ones at y
             // 24, 32 and 40, under the band that ends at 16.
             for (int x = 18; x < 41; x += 11)
                 p.drawLine(QPointF(x, 8), QPointF(x, 41));
             for (int y = 24; y < 41; y += 8)
                 p.drawLine(QPointF(8, y), QPointF(41, y));
         }},
        {QStringLiteral("Floor"), [](QPainter &p) {
             page(p, QRectF(6, 8, 36, 32), Qt::white);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0x2e, 0x5c, 0x8a));
             p.drawRect(QRectF(7, 9, 34, 7));
             p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(17, 22), QPointF(31, 35));
             p.drawLine(QPointF(31, 22), QPointF(17, 35));
         }},
    };
    return table;
}

} // namespace

// An unknown key yields a null icon, not an error, so its button appears without a picture. Each
// call draws the picture anew with a fresh painter, so pens and fonts set for one icon do not
// carry over to another. The toolbar asks for 24 pixels and QIcon scales the drawing down.
QIcon toolIcon(const QString &key)
{
    const auto it = painters().find(key);
    if (it == painters().end())
        return QIcon();
    QPixmap pixmap(Size, Size);
    // A new pixmap has undefined content, so it must be cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    it->second(painter);
    // Painting has to be finished before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

QPixmap frameBackground(const QSize &size)
{
    // A painter cannot work on an empty pixmap, so each side is at least 1: a size of 0 by 600
    // becomes 1 by 600.
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    QPainter painter(&pixmap);
    QLinearGradient sky(0, 0, 0, pixmap.height());
    sky.setColorAt(0, QColor(0x5a, 0x78, 0x96));
    sky.setColorAt(1, QColor(0x2e, 0x44, 0x5c));
    painter.fillRect(pixmap.rect(), sky);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = painter.font();
    // One twelfth of the height, kept between 24 and 72 pixels: a height of 600 gives 50, 200
    // gives 24 and 1200 gives 72.
    font.setPixelSize(qBound(24, pixmap.height() / 12, 72));
    font.setBold(true);
    painter.setFont(font);
    // An alpha of 48 out of 255 leaves the lettering faint, with the gradient showing through.
    painter.setPen(QColor(255, 255, 255, 48));
    // The margins grow with the lettering: at a font size of 50 the text ends 50 pixels from the
    // right edge and its box 25 above the bottom.
    painter.drawText(pixmap.rect().adjusted(0, 0, -font.pixelSize(), -font.pixelSize() / 2),
                     Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Horalux"));
    painter.end();
    return pixmap;
}

} // namespace desk::mainwin
