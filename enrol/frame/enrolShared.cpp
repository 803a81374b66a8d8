/*
 * Turns an authentication mode into its fixed label; unlisted modes share the default.
 */
#include "enrol/frame/enrolShared.h"

namespace enrolShared {

QString GetAuthTypeLabel(int mode)
{
    switch (mode) {
    case 2: return QStringLiteral("__+Pw");
    case 3: return QStringLiteral("Fp+Pw");
    default: return QStringLiteral("Fp+__");
    }
}

} // namespace enrolShared
