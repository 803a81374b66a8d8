/*
 * Lists, checks and writes workplaces. The Check functions change nothing and return either a
 * refusal or nothing; Save and Delete do not repeat those checks, so a caller has to run them
 * first. Both writers change TLOffice and TInitLoad together. The two tables are linked by the
 * workplace code, which is text in the first and a number in the second.
 */
#include "desk/codes/modOfficeData.h"

#include <QRegularExpression>

namespace modOfficeData {

using platform::db::Connection;
using platform::db::Transaction;

std::vector<Office> List(Connection &conn)
{
    std::vector<Office> list;
    for (const auto &r : conn.rows(QStringLiteral("SELECT code, name, paydate FROM TLOffice ORDER BY code")))
        list.push_back({r.text(QStringLiteral("code")), r.text(QStringLiteral("name")),
                        int(r.integer(QStringLiteral("paydate")))});
    return list;
}

std::vector<ClosingDay> ClosingDays(Connection &conn)
{
    std::vector<ClosingDay> list;
    // spkey is stored as text and converted here. An empty one becomes 0, the value that
    // ClosingDayText writes as the last day of the month.
    for (const auto &r : conn.rows(QStringLiteral("SELECT spkey, name FROM TCode WHERE mcode = 'A03' AND isview = 1 "
                                                  "ORDER BY name")))
        list.push_back({r.text(QStringLiteral("spkey")).trimmed().toInt(), r.text(QStringLiteral("name"))});
    return list;
}

QString ClosingDayText(int day)
{
    if (day == 0)
        return QStringLiteral("매월말일");
    // The day is padded to two digits, so 5 gives "매월05일".
    return QStringLiteral("매월%1일").arg(day, 2, 10, QLatin1Char('0'));
}

QString InstallModel(const QString &deviceCode)
{
    return deviceCode.trimmed().isEmpty() ? QStringLiteral("30") : deviceCode.trimmed();
}

std::optional<Refusal> CheckCode(const QString &code)
{
    static const QRegularExpression fiveDigits(QStringLiteral("^[0-9]{5}$"));
    if (!fiveDigits.match(code).hasMatch())
        return Refusal{QStringLiteral("업장코드를 5자리 숫자로 입력 하십시오. "), Field::Code};
    return std::nullopt;
}

std::optional<Refusal> CheckSave(Connection &conn, const QString &selected, const QString &code, const QString &name)
{
    // The format comes first, so a malformed code is refused without a query.
    if (auto refusal = CheckCode(code))
        return refusal;
    // An edit stops here: its own row is already in the table, so the duplicate counts below would
    // refuse every edit that keeps its code or name.
    if (!selected.isEmpty()) {
        if (code != selected)
            return Refusal{QStringLiteral("업장코드는 변경 할 수 없습니다. 다시 확인 하십시오. "), Field::Code};
        return std::nullopt;
    }
    if (conn.scalar(QStringLiteral("SELECT count(*) FROM TLOffice WHERE code = ?"), {code}).toInt() > 0)
        return Refusal{QStringLiteral("업장코드가 중복적입니다. 다시 확인 하십시오. "), Field::Code};
    if (conn.scalar(QStringLiteral("SELECT count(*) FROM TLOffice WHERE name = ?"), {name}).toInt() > 0)
        return Refusal{QStringLiteral("사업장명이 중복적입니다. 다시 확인 하십시오. "), Field::Name};
    return std::nullopt;
}

void Save(Connection &conn, const QString &selected, const Office &office, const QString &regName,
          const QString &deviceCode)
{
    Transaction tx(conn);
    if (selected.isEmpty()) {
        conn.exec(QStringLiteral("INSERT INTO TLOffice (code, name, paydate, regname) VALUES (?, ?, ?, ?)"),
                  {office.code, office.name, office.paydate, regName});
    } else {
        // The row is found by the selected code and the code column is not written. CheckSave has
        // already refused an edit whose code differs from the selected one.
        conn.exec(QStringLiteral("UPDATE TLOffice SET name = ?, paydate = ?, regname = ? WHERE code = ?"),
                  {office.name, office.paydate, regName, selected});
    }
    // The closing day is one value for the whole installation.
    conn.exec(QStringLiteral("UPDATE TLOffice SET paydate = ?"), {office.paydate});

    // The login window lists the workplaces from TInitLoad.
    const int comcode = office.code.toInt();
    // comcode is the code as a number, so "00012" is looked up as 12. A count of 0 means that the
    // workplace has no login row yet, and only then is the device's model code written; an
    // existing row keeps its own.
    const int renamed = conn.exec(QStringLiteral("UPDATE TInitLoad SET dummy1 = ? WHERE comcode = ?"),
                                  {office.name, comcode});
    if (renamed == 0)
        conn.exec(QStringLiteral("INSERT INTO TInitLoad (comcode, dummy1, mechine) VALUES (?, ?, ?)"),
                  {comcode, office.name, InstallModel(deviceCode)});
    tx.commit();
}

std::optional<Refusal> CheckDelete(Connection &conn, const QString &selected, const QString &code)
{
    if (code != selected)
        return Refusal{QStringLiteral("삭제 할 업장코드는 변경 할 수 없습니다. 다시 확인 하십시오. "), Field::Code};
    // Counts the workplaces other than this one: 0 means it is the last. The refusal carries no
    // field, since no box holds a wrong entry.
    if (conn.scalar(QStringLiteral("SELECT count(*) FROM TLOffice WHERE code <> ?"), {code}).toInt() == 0)
        return Refusal{QStringLiteral("사업장이 적어도 하나는 지정되어 있어야 합니다. 다시 확인 하십시오. "), std::nullopt};
    return std::nullopt;
}

void Delete(Connection &conn, const QString &code)
{
    Transaction tx(conn);
    // Both deletes share one transaction, and the code is converted to a number for TInitLoad just
    // as Save does it.
    conn.exec(QStringLiteral("DELETE FROM TLOffice WHERE code = ?"), {code});
    // A deleted workplace must not stay on offer at login.
    conn.exec(QStringLiteral("DELETE FROM TInitLoad WHERE comcode = ?"), {code.toInt()});
    tx.commit();
}

} // namespace modOfficeData
