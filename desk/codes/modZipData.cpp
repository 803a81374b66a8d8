/*
 * Finds addresses by part of the neighbourhood name with a single query and joins the columns into
 * display texts. It changes nothing in the database.
 */
#include "desk/codes/modZipData.h"

#include <QStringList>

namespace modZipData {

std::vector<Address> Search(platform::db::Connection &conn, const QString &text)
{
    std::vector<Address> list;
    // The ESCAPE character has to be the one that containsPattern puts before wildcards in the
    // typed text.
    const auto rows = conn.rows(QStringLiteral("SELECT Zipcode, Sido, GuGun, Dong, Bunji, Note2 FROM ZipCode "
                                               "WHERE Dong LIKE ? ESCAPE '\\' ORDER BY Sido, GuGun, Dong"),
                                {platform::db::containsPattern(text)});
    for (const auto &r : rows) {
        const auto join = [](const QStringList &parts) { return parts.join(QLatin1Char(' ')); };
        // The fields are filled by position: zip, address, detail. An empty part still keeps its
        // separating space.
        list.push_back({r.text(QStringLiteral("Zipcode")),
                        join({r.text(QStringLiteral("Sido")), r.text(QStringLiteral("GuGun")),
                              r.text(QStringLiteral("Dong"))}),
                        join({r.text(QStringLiteral("Bunji")), r.text(QStringLiteral("Note2"))})});
    }
    return list;
}

} // namespace modZipData
