// Three touches of one finger become one stored template: each touch is extracted, refused when
// it has too few minutiae, searched among the other persons' templates when the settings ask for
// it, and kept; the third is generalised with the first two and stored.
#pragma once

#include "enrol/frame/modScanner.h"
#include "platform/fingerprint/fingerprint.h"

#include <QString>

#include <array>

namespace capture {

struct Outcome {
    enum Kind {
        Ignored,         // no person or no finger chosen
        TooFewMinutiae,  // the touch does not count
        Duplicate,       // the finger is another person's; the cycle starts again
        Sampled,         // kept; step is the prompt to show (2 or 3)
        Stored,          // the template is stored; fingerCount is the person's new count
        Failed,          // the three touches are not of one finger; the cycle starts again
    };
    Kind kind = Ignored;
    int minutiae = 0;
    int step = 0;
    int fingerCount = 0;
    int best = -1;                   // the sample the template stands on
    fingerprint::GreyImage image;    // the image to show (the touch, or the best sample)
    fingerprint::FeatureRecord features; // of the template, for drawing
};

// The texts the window shows for a refused touch.
QString TooFewMinutiaeText(int count, int minimum);
inline const QString DuplicateText = QStringLiteral("지문정보가 기존에 등록한 내용과 중복적입니다. 다시 확인 하십시오.");

class Session {
public:
    explicit Session(fingerprint::Matcher &matcher) : m_matcher(matcher) {}

    // The person (number, kind 0 employee or 1 administrator) and the finger (1 to 10) the next
    // touches are for. A change of person or finger starts the cycle again.
    void setTarget(const QString &empId, int kind, int finger);
    void reset() { m_count = 0; }
    int samples() const { return m_count; }
    int finger() const { return m_finger; }

    // One touch, with the settings in force. Throws platform::db::DbError when the duplicate
    // search or the store fails (the cycle then starts again).
    Outcome touch(const fingerprint::GreyImage &image, const modScanner::Settings &settings);

    // Whether a probe matches another person's stored template of this family.
    bool IsDuplicate(const QByteArray &probe, int threshold);

private:
    fingerprint::Matcher &m_matcher;
    QString m_empId;
    int m_kind = 0;
    int m_finger = 0;
    int m_count = 0;
    std::array<QByteArray, 3> m_samples;
    std::array<fingerprint::GreyImage, 3> m_images;
};

} // namespace capture
