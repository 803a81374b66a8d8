/*
 * Reads and writes a two-level catalogue: a TBodCode row with code '00' is a category, its other
 * rows are groups, and a group's letter plus its two digits form the mcode under which TCode keeps
 * its codes. The read functions turn rows into plain structs. Each write opens a transaction, runs
 * its name and limit checks, then writes and commits, so a refusal inside it returns before
 * anything is written. The writes do not ask CatalogueEditable themselves.
 */
#include "desk/codes/modCodeData.h"

namespace modCodeData {

using platform::db::Connection;
using platform::db::Transaction;

namespace {

const QString kDuplicateGroup = QStringLiteral("소분류의 이름이 중복 되었습니다. 다시 확인하여 주십시오.");

// The width is a minimum: 7 at width 2 gives "07", but a longer number is not cut, so the callers
// check their limit before padding.
QString pad(int number, int width) { return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0')); }

} // namespace

std::vector<Category> Categories(Connection &conn)
{
    std::vector<Category> list;
    for (const auto &r : conn.rows(QStringLiteral("SELECT bod, name FROM TBodCode WHERE isview = 1 AND code = '00' "
                                                  "ORDER BY num")))
        list.push_back({r.text(QStringLiteral("bod")), r.text(QStringLiteral("name"))});
    return list;
}

std::vector<Group> Groups(Connection &conn, const QString &bod)
{
    std::vector<Group> list;
    // The text comparison with '00' leaves out the category's own row. The filter on isview means
    // inUse is true in every group returned here.
    for (const auto &r : conn.rows(QStringLiteral("SELECT bod || code AS code, name, isview FROM TBodCode "
                                                  "WHERE isview = 1 AND bod = ? AND code > '00' ORDER BY code"),
                                   {bod}))
        list.push_back({r.text(QStringLiteral("code")), r.text(QStringLiteral("name")),
                        r.integer(QStringLiteral("isview")) != 0});
    return list;
}

std::vector<Code> Codes(Connection &conn, const QString &mcode)
{
    std::vector<Code> list;
    // Unlike Groups, this does not filter on isview, so callers must look at inUse. The ischeck
    // flag becomes fixed, the same column ChangeCode reads before it takes a code out of use.
    for (const auto &r : conn.rows(QStringLiteral("SELECT mcode || scode AS code, name, ischeck, isview, spkey "
                                                  "FROM TCode WHERE mcode = ? ORDER BY scode"),
                                   {mcode}))
        list.push_back({r.text(QStringLiteral("code")), r.text(QStringLiteral("name")),
                        r.integer(QStringLiteral("ischeck")) != 0, r.integer(QStringLiteral("isview")) != 0,
                        r.text(QStringLiteral("spkey"))});
    return list;
}

bool CatalogueEditable(const QString &compCode) { return compCode == QLatin1String("00001"); }

QString CatalogueLockedMessage()
{
    return QStringLiteral("죄송합니다. 운영의 코드를 변경 하거나 수정 하실 수 없습니다.\n"
                          "추가사항이나 변경 사항이 있으시면 (주)벨토리스로 문의 하여 주십시요.");
}

QString DuplicateCodeNameMessage() { return QStringLiteral("소분류 이름이 중복되었습니다. 다시 확인하여 주십시오. "); }

SaveResult AddGroup(Connection &conn, const QString &bod, const QString &name, int isview)
{
    Transaction tx(conn);
    // The count takes in the category's '00' row and groups out of use, so a new group can share a
    // name with neither.
    if (conn.scalar(QStringLiteral("SELECT count(*) FROM TBodCode WHERE bod = ? AND name = ?"), {bod, name}).toInt() > 0)
        return {Refusal{kDuplicateGroup + QLatin1Char(' ')}, {}};
    // The cast compares codes as numbers, and the '00' row counts as 0, so the first group gets
    // "01". Gaps are not filled: with 01, 02 and 05 present the next is 06.
    const int highest = conn.scalar(QStringLiteral("SELECT max(CAST(code AS INTEGER)) FROM TBodCode WHERE bod = ?"),
                                    {bod})
                            .toInt();
    // Two digits hold 99 groups; a hundredth would wrap to "00", the category's own row.
    if (highest >= 99)
        return {Refusal{QStringLiteral("코드번호가 99까지 모두 사용되어 더 이상 등록 할 수 없습니다. ")}, {}};
    const QString code = pad(highest + 1, 2);
    // Unlike code, num runs on across the whole table; Categories sorts by it.
    const int num = conn.scalar(QStringLiteral("SELECT coalesce(max(num), 0) + 1 FROM TBodCode")).toInt();
    conn.exec(QStringLiteral("INSERT INTO TBodCode (num, bod, code, name, isview) VALUES (?, ?, ?, ?, ?)"),
              {num, bod, code, name, isview});
    tx.commit();
    return {std::nullopt, bod + code};
}

SaveResult ChangeGroup(Connection &conn, const QString &groupCode, const QString &name, int isview)
{
    // "A05" splits into bod "A" and code "05".
    const QString bod = groupCode.left(1);
    const QString code = groupCode.mid(1);
    Transaction tx(conn);
    // Wider than the check in AddGroup: it covers all categories. The row itself is left out, so
    // changing only the use flag under an unchanged name is not refused as a duplicate.
    if (conn.scalar(QStringLiteral("SELECT count(*) FROM TBodCode WHERE NOT (bod = ? AND code = ?) AND name = ?"),
                    {bod, code, name})
            .toInt()
        > 0)
        return {Refusal{kDuplicateGroup}, {}};
    conn.exec(QStringLiteral("UPDATE TBodCode SET name = ?, isview = ? WHERE bod = ? AND code = ?"),
              {name, isview, bod, code});
    tx.commit();
    return {std::nullopt, groupCode};
}

SaveResult AddCode(Connection &conn, const QString &compCode, const QString &mcode, const QString &name,
                   const QString &spkey, int isview)
{
    Transaction tx(conn);
    if (conn.scalar(QStringLiteral("SELECT count(*) FROM TCode WHERE compcode = ? AND mcode = ? AND name = ?"),
                    {compCode, mcode, name})
            .toInt()
        > 0)
        return {Refusal{DuplicateCodeNameMessage()}, {}};
    // The name check above is per workplace, but the number is not: ChangeCode finds its row by
    // mcode and scode alone, so two workplaces sharing a number would be changed together.
    const int highest =
        conn.scalar(QStringLiteral("SELECT max(CAST(scode AS INTEGER)) FROM TCode WHERE mcode = ?"), {mcode}).toInt();
    // Three digits hold 999 codes; a thousandth would wrap to "000", which every combo reads as "none".
    if (highest >= 999)
        return {Refusal{QStringLiteral("코드번호가 999까지 모두 사용되어 더 이상 등록 할 수 없습니다. ")}, {}};
    const QString scode = pad(highest + 1, 3);
    conn.exec(QStringLiteral("INSERT INTO TCode (compcode, mcode, scode, name, spkey, isview) "
                             "VALUES (?, ?, ?, ?, ?, ?)"),
              {compCode, mcode, scode, name, spkey.trimmed().toUpper(), isview});
    tx.commit();
    // Returns only the three-digit item number, whereas AddGroup returns the full group code.
    return {std::nullopt, scode};
}

SaveResult ChangeCode(Connection &conn, const QString &code, const QString &oldName, const QString &name,
                      const QString &spkey, int isview, const QString &deviceCode)
{
    // "E01005" splits into mcode "E01" and scode "005".
    const QString mcode = code.left(3);
    const QString scode = code.mid(3, 3);
    // Compared with the caller's oldName, not the stored row, so oldName must be the name
    // currently stored: it decides both the department refusal and the copy into Temp.
    const bool renamed = name != oldName;
    // Needs no database, so it runs before the transaction. A department's abbreviation and use
    // flag can still change here as long as its name stays the same.
    if (deviceCode.startsWith(QLatin1Char('7')) && mcode == QLatin1String("E01") && renamed)
        return {Refusal{QStringLiteral("부서이름 변경은 Orvena에서 바꾸면 자동으로 변경 됩니다. 다시 확인 하십시오. "),
                        false},
                {}};

    Transaction tx(conn);
    const bool fixed =
        conn.scalar(QStringLiteral("SELECT ischeck FROM TCode WHERE mcode = ? AND scode = ?"), {mcode, scode}).toInt()
        == 1;
    // Only the switch to 0 is refused; a fixed code can still get a new name or abbreviation.
    if (fixed && isview == 0)
        return {Refusal{QStringLiteral("선택한 코드는 기본설정 코드이므로 사용안함으로 전환 할 수 없습니다."), false, false},
                {}};
    if (conn.scalar(QStringLiteral("SELECT count(*) FROM TCode WHERE name = ? AND NOT (mcode = ? AND scode = ?)"),
                    {name, mcode, scode})
            .toInt()
        > 0)
        return {Refusal{DuplicateCodeNameMessage()}, {}};

    conn.exec(QStringLiteral("UPDATE TCode SET name = ?, spkey = ?, isview = ? WHERE mcode = ? AND scode = ?"),
              {name, spkey.trimmed().toUpper(), isview, mcode, scode});
    // Temp keeps the name beside the full six-character code, so without this copy its rows would
    // go on showing the old name. Renames in other groups touch only TCode.
    if (renamed && mcode == QLatin1String("E01"))
        conn.exec(QStringLiteral("UPDATE Temp SET staffname = ? WHERE staff = ?"), {name, code});
    else if (renamed && mcode == QLatin1String("E02"))
        conn.exec(QStringLiteral("UPDATE Temp SET statname = ? WHERE station = ?"), {name, code});
    tx.commit();
    return {std::nullopt, scode};
}

} // namespace modCodeData
