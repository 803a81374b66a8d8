// Drawing of scanner images: the grey image as a picture, the features found in it drawn over
// it (block orientations, minutiae, singular points) as the scanner settings switch them on,
// and the grey bitmap that holds an 8-bit image and draws it scaled.
#pragma once

#include "enrol/frame/modScanner.h"
#include "platform/fingerprint/fingerprint.h"

#include <QImage>

#include <cstdint>

class QPainter;

namespace modDevice_10_x {

// A direction of the feature record in radians (units of 3.14 / 120).
double AngleToRadians(std::uint8_t value);
// True for a library result of 0 or more.
inline bool IsSdkSuccess(std::int32_t result) { return result >= 0; }

// The grey image as a picture (grey levels 0 to 255).
QImage BitmapToPicture(const fingerprint::GreyImage &image);

// Draws the layers the settings switch on over the picture, positions multiplied by scale.
void DrawFeatures(QImage &picture, const fingerprint::FeatureRecord &record, float scale,
                  const modScanner::Settings &settings);
void DrawFeatures(QPainter &painter, const fingerprint::FeatureRecord &record, float scale,
                  const modScanner::Settings &settings);

} // namespace modDevice_10_x

// An 8-bit grey image that draws itself scaled into a target. Empty (0 by 0) until an image is set.
class clsMyBitmap {
public:
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    const QImage &image() const { return m_image; }
    // Takes width x height pixels, rows top-down, each row padded to a multiple of 4 bytes
    // (8 bits a pixel); replaces any earlier image.
    void SetBitmap(int width, int height, const QByteArray &bits, int bitCount = 8);
    void DeleteBitmap() { m_image = QImage(); }
    // Draws the whole image into the rectangle (x, y, width, height).
    void PutBitmap(QPainter &target, int x, int y, int width, int height) const;

private:
    QImage m_image;
};
