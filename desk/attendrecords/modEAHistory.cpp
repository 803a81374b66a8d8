#include "desk/attendrecords/modEAHistory.h"

#include "core/employeeFilter.h"
#include "core/modCdLt.h"
#include "core/modError.h"
#include "desk/attendcalc/historyresult.h"

#include <QHash>

#include <utility>

namespace modEAHistory {

namespace {

// The text make makes of column index, kept in seen by the whole number the column holds; any
// other value is made afresh.
template <class Make>
QString codeText(const platform::db::Statement &st, int index, QHash<qint64, QString> &seen, Make make)
{
    if (!st.isInteger(index))
        return make(st.text(index));
    const qint64 code = st.integer(index);
    auto it = seen.find(code);
    if (it == seen.end())
        it = seen.insert(code, make(st.text(index)));
    return *it;
}

// The text of column index, as the same string as last when the value repeats (dates, terminals
// and result texts run in long stretches), so that those cost one string between them.
const QString &repeatedText(const platform::db::Statement &st, int index, QString &last)
{
    if (!st.textEquals(index, last))
        last = st.text(index);
    return last;
}

} // namespace

std::vector<Entry> List(const platform::db::Reader &db, const Filter &filter)
{
    std::vector<Entry> out;
    Each(db, filter, [&](Entry &&e) { out.push_back(std::move(e)); });
    return out;
}

void Each(const platform::db::Reader &db, const Filter &filter, const std::function<void(Entry &&)> &take)
{
    platform::db::Conditions c;
    c.add(QStringLiteral("m.btype = ?%1"), filter.btype);
    c.add(QStringLiteral("m.hisdate >= ?%1"), filter.from);
    // The end day counts whole: compare with the day after it.
    const QDate last = modError::ParseDate(filter.to);
    c.add(QStringLiteral("m.hisdate < ?%1"), last.isValid() ? modError::DateText(last.addDays(1)) : filter.to);
    desk::EmployeeFilter{-1, filter.staff, {}, filter.name}.addTo(c, QStringLiteral("n"));
    if (!filter.hardno.isEmpty())
        c.add(QStringLiteral("m.hardno = ?%1"), filter.hardno);
    if (filter.funckey != 0)
        c.add(QStringLiteral("m.funckey = ?%1"), filter.funckey);
    if (filter.result == ResultFilter::Applied)
        c.add(QStringLiteral("substr(cast(m.attoption as text), -1) = '1'"));
    else if (filter.result == ResultFilter::NotApplied)
        c.add(QStringLiteral("substr(cast(m.attoption as text), -1) <> '1'"));

    // The terminal's name; the number itself when none has it.
    const QHash<QString, QString> terminalNames = modCdLt::TerminalNames(db, filter.btype);

    auto st = db.prepare(QStringLiteral("select m.num, m.empid, n.name, n.staffname, m.hisdate, m.histime, m.hardno, "
                                        "m.funckey, m.attoption, m.etc "
                                        "from TEHistory m inner join Temp n on m.empid = n.empid ") +
                         c.whereClause() + QStringLiteral(" order by m.hisdate, m.histime, m.num"));
    st.bindAll(c.params());
    // Key and result codes repeat from record to record: each distinct one is made into text once.
    QHash<qint64, QString> keyNames;
    QHash<qint64, QString> results;
    // An employee's name and department come with each of his records: made once per employee.
    QHash<QString, std::pair<QString, QString>> people;
    QString date, time, hardno, etc;
    while (st.next()) {
        auto person = people.find(st.text(1));
        if (person == people.end())
            person = people.insert(st.text(1), {st.text(2), st.text(3)});
        repeatedText(st, 6, hardno);
        const QString terminal = st.isNull(6) ? QString() : terminalNames.value(hardno, hardno);
        take({st.integer(0), person.key(), person->first, person->second, repeatedText(st, 4, date),
              repeatedText(st, 5, time), hardno, terminal,
              codeText(st, 7, keyNames, [](const QString &code) { return modTstData::ConvertFuncKey(code); }),
              codeText(st, 8, results, [](const QString &code) { return code; }), repeatedText(st, 9, etc)});
    }
}

} // namespace modEAHistory
