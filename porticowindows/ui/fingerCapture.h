// Fingerprint enrolment for a Portico user: a modal dialog over the PC's scanner that takes three
// touches of each finger and gives the templates as text, with an error number (0 done).
#pragma once

#include <QString>

class QWidget;

namespace fingerCapture {

inline constexpr qint32 ErrNoScanner = 0x40010001;
inline constexpr qint32 ErrCancelled = 0x40010002;
inline constexpr qint32 ErrNotOneFinger = 0x40010003;

struct Result {
    qint32 error = 0;
    QString errorText;
    QString data;      // the templates, base64, separated by ';'
};

// Enrols fingers fingers (1 or 2). Nothing is stored; the caller hands the data to the server.
Result Enrol(QWidget *parent, int fingers);

} // namespace fingerCapture
