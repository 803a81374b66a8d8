// Postal-code lookup in the shipped table ZipCode.
#pragma once

#include "platform/db/db.h"

#include <QString>

#include <vector>

namespace modZipData {

struct Address {
    QString zip;
    QString address;   // province, district and neighbourhood joined by single spaces
    QString detail;    // lot number and remark joined by a single space
};

// The rows whose neighbourhood contains text anywhere, by province, district and
// neighbourhood. The text is matched literally: "%" and "_" are no wildcards. Throws DbError.
std::vector<Address> Search(platform::db::Connection &conn, const QString &text);

} // namespace modZipData
