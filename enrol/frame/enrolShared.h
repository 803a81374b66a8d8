// Small routines the login and the enrolment windows share.
#pragma once

#include <QString>

namespace enrolShared {

// The label of an authentication mode: 2 "__+Pw", 3 "Fp+Pw", any other "Fp+__".
QString GetAuthTypeLabel(int mode);

} // namespace enrolShared
