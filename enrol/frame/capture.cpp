/*
 * Gathers three accepted touches of one finger and turns them into a stored template.
 * Session::touch drives extraction, the checks, generalisation and the store; m_count is both the
 * next free slot in m_samples and m_images and the progress of the cycle. setTarget must name a
 * person and a finger first, or touches are ignored.
 */
#include "enrol/frame/capture.h"

#include "enrol/frame/modFingers.h"

namespace capture {

QString TooFewMinutiaeText(int count, int minimum)
{
    return QStringLiteral("Minutia count (%1) is less than minimal accepted value (%2)").arg(count).arg(minimum);
}

void Session::setTarget(const QString &empId, int kind, int finger)
{
    if (empId != m_empId || kind != m_kind || finger != m_finger)
        m_count = 0;
    m_empId = empId;
    m_kind = kind;
    m_finger = finger;
}

bool Session::IsDuplicate(const QByteArray &probe, int threshold)
{
    m_matcher.identifyStart(probe);
    bool found = false;
    for (const auto &stored : modFingers::OtherTemplates(m_empId)) {
        if (m_matcher.identifyNext(stored.templ) >= threshold) {
            found = true;
            break;
        }
    }
    m_matcher.identifyEnd();
    return found;
}

Outcome Session::touch(const fingerprint::GreyImage &image, const modScanner::Settings &settings)
{
    Outcome out;
    if (m_empId.isEmpty() || m_finger <= 0)
        return out;
    out.image = image;
    const QByteArray features = m_matcher.extract(image, settings.imageDPI);
    out.minutiae = int(m_matcher.decompress(features).minutiae.size());
    // Returns without changing m_count, so the samples already kept survive a poor touch.
    if (out.minutiae < settings.minMinutiaCount) {
        out.kind = Outcome::TooFewMinutiae;
        return out;
    }
    if (settings.searchForDuplicates) {
        bool duplicate = false;
        try {
            duplicate = IsDuplicate(features, settings.threshold);
        } catch (...) {
            m_count = 0;
            throw;
        }
        if (duplicate) {
            m_count = 0;
            out.kind = Outcome::Duplicate;
            return out;
        }
    }
    m_samples[std::size_t(m_count)] = features;
    m_images[std::size_t(m_count)] = image;
    ++m_count;
    if (m_count < 3) {
        out.kind = Outcome::Sampled;
        // After the first kept touch m_count is 1, so the prompt is for touch 2.
        out.step = m_count + 1;
        return out;
    }
    // Cleared before generalising, so a mismatch, a throwing store and a success alike leave the
    // next touch at slot 0.
    m_count = 0;
    QByteArray templ;
    const int best = m_matcher.generalize(m_samples, templ);
    if (best < 0) {
        out.kind = Outcome::Failed;
        return out;
    }
    out.best = best;
    out.image = m_images[std::size_t(best)];
    out.features = m_matcher.decompress(templ);
    out.fingerCount = modFingers::StoreTemplate(m_empId, m_kind, m_finger, templ);
    out.kind = Outcome::Stored;
    return out;
}

} // namespace capture
