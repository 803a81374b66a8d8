/*
 * Converts grey scanner images to QImage and paints fingerprint features over them. The
 * DrawFeatures overload for an image opens a painter and passes it to the other, which draws up to
 * three layers in a fixed order, so singular points lie over minutiae and minutiae over block
 * orientations. clsMyBitmap is independent of this and keeps its own copy of a padded 8-bit image.
 */
#include "enrol/frame/ui/modDevice_10_x.h"

#include <QPainter>

#include <cmath>
#include <cstring>

namespace modDevice_10_x {

namespace {

// Rounds halves to even, as the drawing of directions does.
int roundEven(double v) { return int(std::nearbyint(v)); }

} // namespace

// 120 units make a half turn: 30 gives 0.785 (45 degrees), 60 gives 1.57 (90 degrees). As y grows
// downwards in the picture, larger values turn clockwise on screen.
double AngleToRadians(std::uint8_t value) { return value * 3.14 / 120; }

QImage BitmapToPicture(const fingerprint::GreyImage &image)
{
    if (image.isNull())
        return QImage();
    QImage picture(image.width, image.height, QImage::Format_Grayscale8);
    // The source rows lie end to end, while QImage pads its scan lines to 4 bytes, so one copy of
    // the whole block would skew widths such as 50. pixels must hold width * height bytes.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(picture.scanLine(y), image.pixels.constData() + qsizetype(y) * image.width, std::size_t(image.width));
    // A grey format could not hold the blue and red of the feature layers.
    return picture.convertToFormat(QImage::Format_RGB32);
}

void DrawFeatures(QImage &picture, const fingerprint::FeatureRecord &record, float scale,
                  const modScanner::Settings &settings)
{
    QPainter painter(&picture);
    DrawFeatures(painter, record, scale, settings);
}

void DrawFeatures(QPainter &p, const fingerprint::FeatureRecord &r, float scale, const modScanner::Settings &s)
{
    const QColor blue(0, 0, 255), red(255, 0, 0);
    if (s.showBlockedOrientations) {
        p.setPen(QPen(blue, 1));
        const int wide = std::min(r.blocksWide, 128), high = std::min(r.blocksHigh, 128);
        for (int row = 0; row < high; ++row)
            for (int col = 0; col < wide; ++col) {
                // The index uses the full blocksWide, not the clipped width, or rows would shift
                // once a record is wider than 128 blocks.
                const qsizetype at = qsizetype(row) * r.blocksWide + col;
                if (at >= r.orientation.size())
                    continue;
                const std::uint8_t o = std::uint8_t(r.orientation.at(at));
                if (o == 255)
                    continue;
                // Blocks are 16 pixels square: row 2, column 3 has its centre at (56, 40).
                const QPoint centre(8 + 16 * col, 8 + 16 * row);
                const auto pair = [&](std::uint8_t direction) {
                    const double a = AngleToRadians(direction);
                    // Direction 60 gives the offset (0, 8), so the two lines form a vertical
                    // stroke 8 pixels each way from the centre.
                    const QPoint d(roundEven(8 * std::cos(a)), roundEven(8 * std::sin(a)));
                    p.drawLine(centre, centre + d);
                    p.drawLine(centre, centre - d);
                };
                // 127 is drawn as a star of four strokes, 45 degrees apart; 255 was skipped above.
                if (o == 127)
                    for (std::uint8_t direction : {0, 30, 60, 90})
                        pair(direction);
                else
                    pair(o);
            }
    }
    if (s.showMinutiaes) {
        p.setPen(QPen(red, 2));
        for (std::size_t i = 0; i < r.minutiae.size() && i < 1024; ++i) {
            const auto &m = r.minutiae[i];
            const QPoint at(int(m.x * scale), int(m.y * scale));
            const double a = AngleToRadians(m.direction);
            p.drawLine(at, at + QPoint(roundEven(std::cos(a) * 10), roundEven(std::sin(a) * 10)));
            p.drawEllipse(QPointF(at), 4, 4);
        }
    }
    if (s.showSingularPoints) {
        p.setPen(QPen(red, 4));
        const auto scaled = [scale](double x, double y) { return QPointF(x * scale, y * scale); };
        for (std::size_t i = 0; i < r.singular.size() && i < 64; ++i) {
            const auto &sp = r.singular[i];
            const int X = sp.x, Y = sp.y;
            if (sp.type == 2) {
                p.drawEllipse(scaled(X, Y), 8, 8);
            } else if (sp.type == 1) {
                // The square spans X - 8 to X + 7 before scaling. At scale 0.5, the point (100,
                // 60) gets corners (46, 26) and (53.5, 33.5).
                const int c = X - 8, d = Y - 8;
                p.drawPolyline(QPolygonF({scaled(c, d), scaled(c + 15, d), scaled(c + 15, d + 15), scaled(c, d + 15),
                                          scaled(c, d)}));
                const double a = AngleToRadians(sp.direction);
                const int dx = roundEven(std::cos(a) * 16), dy = roundEven(std::sin(a) * 16);
                p.drawLine(scaled(X, Y), scaled(X + dx, Y + dy));
            } else if (sp.type == 3) {
                // The triangle's base lies at Y + 8 and its tip at (X, Y - 9).
                const int c = X - 8, d = Y + 8;
                p.drawPolyline(QPolygonF({scaled(c, d), scaled(c + 8, d - 17), scaled(c + 15, d), scaled(c, d)}));
            }
        }
    }
}

} // namespace modDevice_10_x

void clsMyBitmap::SetBitmap(int width, int height, const QByteArray &bits, int bitCount)
{
    // Dropped before the checks, so refused input leaves the bitmap empty and not showing the
    // earlier image.
    DeleteBitmap();
    if (bitCount != 8 || width <= 0 || height <= 0)
        return;
    // Rounds up to the next multiple of 4: a width of 50 gives 52, and the two padding bytes of
    // each row are not copied.
    const int stride = (width + 3) / 4 * 4;
    if (bits.size() < qsizetype(stride) * height)
        return;
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), bits.constData() + qsizetype(y) * stride, std::size_t(width));
    m_image = image;
}

void clsMyBitmap::PutBitmap(QPainter &target, int x, int y, int width, int height) const
{
    if (!m_image.isNull())
        target.drawImage(QRect(x, y, width, height), m_image);
}
