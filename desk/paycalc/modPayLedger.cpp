/*
 * Turns stored pay records into the sheets of a pay ledger workbook: a summary sheet first, then
 * one sheet per group of employees. Records are read in group order, and a change of group between
 * neighbouring rows closes one sheet and opens the next. An employee, a group subtotal and the
 * grand total are each a block of three rows, and their figures pass through the same totals
 * structure and the same column mapping. One running total is filled record by record, copied to
 * its group and cleared by the subtotal, so the order of these steps matters. The summary is
 * filled last, from the kept group totals.
 */
#include "desk/paycalc/modPayLedger.h"

#include "core/modMain.h"

#include <QStringList>

namespace modPayLedger {

using platform::db::Row;
using platform::xlsx::HAlign;
using platform::xlsx::Sheet;
using platform::xlsx::Style;
using platform::xlsx::VAlign;

namespace {

constexpr int kLastCol = 20;   // T
// Rows 1 to 5 hold the title and the three header rows. Blocks start here and advance by three
// rows: 6, 9, 12.
constexpr int kFirstRecordRow = 6;

// Works on a copy because replace() changes the string in place: "2024-03-05" becomes
// "2024/03/05", and an empty date stays empty.
QString slashDate(const QString &date) { return QString(date).replace(QLatin1Char('-'), QLatin1Char('/')); }

// Zero and negative values give an empty cell, here and in daysText.
QString hoursText(qint64 tenths) { return tenths > 0 ? payMoney::hours(tenths) : QString(); }
QString daysText(qint64 days) { return days > 0 ? QString::number(days) : QString(); }

// Changes only the fill of the cells, so alignment, borders and number format set before it
// survive.
void fill(Sheet &s, int row1, int col1, int row2, int col2, int index)
{
    const unsigned colour = platform::xlsx::paletteColor(index);
    s.formatRange(row1, col1, row2, col2, [colour](Style &st) { st.fill = colour; });
}

// The merges and fills every three-row block carries.
void shapeBlock(Sheet &s, int r)
{
    // Sequence, group name and column E span the whole block. The name in column C spans two rows
    // because the third holds the job title, and column T keeps its first row for the account
    // number and merges the other two for the remark. Column D stays unmerged, as a record has a
    // separate value in each of its three rows.
    s.merge(r, 1, r + 2, 1);
    s.merge(r, 2, r + 2, 2);
    s.merge(r, 3, r + 1, 3);
    s.merge(r, 5, r + 2, 5);
    s.merge(r + 1, 20, r + 2, 20);
    fill(s, r + 1, 6, r + 1, 19, 34);
    fill(s, r + 2, 6, r + 2, 19, 15);
    fill(s, r + 2, 3, r + 2, 3, 15);
}

// The amounts of a block's first two rows and the hours and days of its third, from columns
// D to S, shared by record blocks and group blocks.
struct BlockValues {
    qint64 workdate = 0;
    // Index i lands in column 5 + i, so index 5 is column J and the eight allowances at 6 to 13
    // fill K to R.
    std::array<Tenths, 14> line1{};   // E..R: workpay, bonus, monpay, ovepay6, foodpay, (J empty), bonus1..8
    // Index i lands in column 6 + i: the five ovepay values in F to J, mintax in K to O, minpay in
    // P to R.
    std::array<Tenths, 13> line2{};   // F..R: ovepay2,3,4,5,7, mintax1..5, minpay1..3
    std::array<qint64, 4> hours{};    // F..I, tenths
    std::array<qint64, 3> days{};     // J..L
    Tenths pay = 0, deductions = 0, net = 0;
};

// Writes columns D to S of the block whose top row is r. withThirdRow governs only the hours and
// days in F to L; the net pay in S of the third row is written either way.
void writeBlockValues(Sheet &s, int r, const BlockValues &v, bool withThirdRow)
{
    s.write(r, 4, QString::number(v.workdate));
    for (int i = 0; i < 14; ++i) {
        if (i == 5)
            continue;   // J of the first row stays empty
        s.write(r, 5 + i, payMoney::blankZero(v.line1[i]));
    }
    s.write(r, 19, payMoney::blankZero(v.pay));
    for (int i = 0; i < 13; ++i)
        s.write(r + 1, 6 + i, payMoney::blankZero(v.line2[i]));
    s.write(r + 1, 19, payMoney::blankZero(v.deductions));
    if (withThirdRow) {
        for (int i = 0; i < 4; ++i)
            s.write(r + 2, 6 + i, hoursText(v.hours[i]));
        for (int i = 0; i < 3; ++i)
            s.write(r + 2, 10 + i, daysText(v.days[i]));
    }
    s.write(r + 2, 19, payMoney::blankZero(v.net));
}

// The one place that maps totals to cells. A new column has to be changed here, in the header
// texts and in both addToTotals overloads, or figures end up under the wrong caption.
BlockValues valuesOfTotals(const LedgerTotals &t)
{
    BlockValues v;
    v.workdate = t.workdate;
    // The list sets the first six elements and zeroes the rest, which the loop then fills from
    // index 6. It therefore has to come before the loop; line2 below works the same way.
    v.line1 = {t.workpay, t.bonus, t.monpay, t.ovepay[6], t.foodpay, 0};
    for (int i = 0; i < 8; ++i)
        v.line1[6 + i] = t.bonus8[i];
    v.line2 = {t.ovepay[2], t.ovepay[3], t.ovepay[4], t.ovepay[5], t.ovepay[7]};
    for (int i = 0; i < 5; ++i)
        v.line2[5 + i] = t.mintax[i];
    for (int i = 0; i < 3; ++i)
        v.line2[10 + i] = t.minpay[i];
    // Slots 2 to 5 of the hours go to F to I, matching the late, overtime, night and holiday
    // captions of header row 5.
    for (int i = 0; i < 4; ++i)
        v.hours[i] = t.hourTenths[2 + i];
    // Slot 8 is summed in the totals but has no column in the ledger.
    v.days = {t.days[6], t.days[7], t.days[9]};
    // The stored totals, which every screen shows, not a sum of the parts: the two differ by
    // the rounding of the parts.
    v.pay = t.pay;
    v.deductions = t.deductions;
    v.net = t.net;
    return v;
}

// Runs a single record through a fresh total, so it gets the same conversion and column mapping as
// the subtotals below it.
void writeRecordBlock(Sheet &s, int r, int sequence, const LedgerRow &row)
{
    LedgerTotals single;
    addToTotals(single, row);
    const BlockValues v = valuesOfTotals(single);
    s.write(r, 1, QString::number(sequence));
    s.write(r, 2, row.staffname);
    s.write(r, 3, row.name);
    s.write(r + 2, 3, row.statname);
    s.write(r + 1, 4, slashDate(row.inputdate));
    s.write(r + 2, 4, slashDate(row.enddate));
    writeBlockValues(s, r, v, true);
    s.write(r, 20, row.banknum);
    s.write(r + 1, 20, row.memo);
    s.select(r, 1);
    shapeBlock(s, r);
}

void pageSetup(Sheet &s)
{
    platform::xlsx::PageSetup page;
    page.landscape = true;
    page.centreHorizontally = true;
    page.leftMargin = 0.43;
    page.rightMargin = 0.43;
    page.scale = 60;
    s.setPageSetup(page);
}

} // namespace

// A column name cannot be bound as a query parameter, so the result goes into the SQL text. Only
// the fixed names listed here get through, and any other input groups by e.staff. The pay type
// comes from the pay record, the other columns from the employee.
QString groupExpression(const QString &groupColumn)
{
    if (groupColumn == QStringLiteral("paytype"))
        return QStringLiteral("i.paytype");
    for (const char *c : {"service", "station", "sex"})
        if (groupColumn == QLatin1String(c))
            return QStringLiteral("e.") + groupColumn;
    return QStringLiteral("e.staff");
}

// Text that is not six characters long is returned unchanged, which includes an empty code.
QString GetCodeName(const platform::db::Reader &db, const QString &code)
{
    if (code.size() != 6)
        return code;
    return db.scalar(QStringLiteral("select name from TCode where mcode||scode=? order by num limit 1"), {code}).toString();
}

std::vector<LedgerRow> ledgerRows(const platform::db::Reader &db, const QString &groupColumn,
                                  const modPayList::PayFilter &filter)
{
    platform::db::Conditions c;
    // The condition is added before those of the filter, so the clause has at least one condition
    // even with an empty filter.
    c.add(QStringLiteral("i.isview=1"));
    filter.addTo(c);
    const QString group = groupExpression(groupColumn);
    // The inner join leaves out pay records whose employee is not in Temp. The group expression is
    // inserted before the where clause is appended, so arg() does not scan the text of that
    // clause.
    const QString sql = QStringLiteral("select i.*,%1 as grp,e.staffname,e.name as ename,e.statname,"
                                       "e.insdate as inputdate,e.enddate as leftdate,e.banknum "
                                       "from TEIncome i join Temp e on i.empid=e.empid ")
                            .arg(group)
                        + c.whereClause()
                        + QStringLiteral(" order by %1,e.station,length(i.empid),i.empid,i.num").arg(group);
    std::vector<LedgerRow> out;
    for (const Row &r : db.rows(sql, c.params())) {
        LedgerRow l;
        payIncome::readIncome(r, l);
        l.group = r.text(QStringLiteral("grp"));
        l.staffname = r.text(QStringLiteral("staffname"));
        l.name = r.text(QStringLiteral("ename"));
        l.statname = r.text(QStringLiteral("statname"));
        l.inputdate = r.text(QStringLiteral("inputdate"));
        l.enddate = r.text(QStringLiteral("leftdate"));
        l.banknum = r.text(QStringLiteral("banknum"));
        // The first three stored totals make up the pay and the next two the deductions. The net
        // is the sixth as stored, not a subtraction of the two sums.
        l.payTotal = l.sumpay[1] + l.sumpay[2] + l.sumpay[3];
        l.deductionTotal = l.sumpay[4] + l.sumpay[5];
        l.net = l.sumpay[6];
        out.push_back(l);
    }
    return out;
}

// Each amount goes through asShown before it is added, and hours through roundedHourTenths, so a
// total adds up the converted figures and not the raw ones.
void addToTotals(LedgerTotals &t, const LedgerRow &row)
{
    const auto shown = &payMoney::asShown;
    t.workdate += row.workdate;
    t.workpay += shown(row.workpay);
    t.bonus += shown(row.bonus);
    t.monpay += shown(row.monpay);
    t.foodpay += shown(row.foodpay);
    for (int k = 2; k <= 7; ++k)
        t.ovepay[k] += shown(row.ovepay[k]);
    for (int k = 0; k < 8; ++k)
        t.bonus8[k] += shown(row.bonus8[k]);
    for (int k = 0; k < 5; ++k)
        t.mintax[k] += shown(row.mintax[k]);
    for (int k = 0; k < 3; ++k)
        t.minpay[k] += shown(row.minpay[k]);
    // The ovetime slots hold two units: 1 to 5 are hours, which are rounded, and 6 to 9 are whole
    // days, which are added as they are.
    for (int k = 1; k <= 5; ++k)
        t.hourTenths[k] += payMoney::roundedHourTenths(row.ovetime[k]);
    for (int k = 6; k <= 9; ++k)
        t.days[k] += row.ovetime[k];
    t.pay += shown(row.payTotal);
    t.deductions += shown(row.deductionTotal);
    t.net += shown(row.net);
}

// Adds totals that were already converted record by record, so nothing is rounded a second time
// and the grand total equals the sum of the group subtotals.
void addToTotals(LedgerTotals &t, const LedgerTotals &g)
{
    t.workdate += g.workdate;
    t.workpay += g.workpay;
    t.bonus += g.bonus;
    t.monpay += g.monpay;
    t.foodpay += g.foodpay;
    for (int k = 0; k < 8; ++k) {
        t.ovepay[k] += g.ovepay[k];
        t.bonus8[k] += g.bonus8[k];
    }
    for (int k = 0; k < 5; ++k)
        t.mintax[k] += g.mintax[k];
    for (int k = 0; k < 3; ++k)
        t.minpay[k] += g.minpay[k];
    for (int k = 0; k < 10; ++k) {
        t.hourTenths[k] += g.hourTenths[k];
        t.days[k] += g.days[k];
    }
    t.pay += g.pay;
    t.deductions += g.deductions;
    t.net += g.net;
}

void WritePayLedgerHeader(Sheet &s, const QString &title, const QString &groupName, Mode mode,
                          const std::array<QString, 8> &captions)
{
    // Sets the defaults for whole columns. The text format keeps digits written as strings, such
    // as account numbers, from being shown as numbers. Later range formats override single
    // properties, such as the right alignment of the amounts.
    s.formatColumns(1, kLastCol, [](Style &st) {
        st.vAlign = VAlign::Centre;
        st.hAlign = HAlign::Centre;
        st.numFormat = platform::xlsx::kTextFormat;
        st.fontSize = 9;
    });
    s.setDefaultRowHeight(14);
    s.setRowHeight(1, 22);
    s.setColumnWidth(1, 5);
    s.setColumnWidth(2, 10);
    s.setColumnWidth(3, 10);
    s.setColumnWidth(4, 10);
    for (int c = 6; c <= 19; ++c)
        s.setColumnWidth(c, 8);
    s.setColumnWidth(20, 15);
    s.select(2, 1);
    s.merge(1, 1, 1, 3);
    s.write(1, 1, title + QLatin1Char(' ') + groupName + QStringLiteral(" 급여대장"));
    s.formatRange(1, 1, 1, 3, [](Style &st) { st.border = true; });
    s.formatRange(1, 1, 1, 1, [](Style &st) { st.bold = true; st.hAlign = HAlign::Centre; });
    for (const auto &m : {std::array<int, 4>{3, 1, 5, 1}, {3, 2, 5, 2}, {3, 3, 4, 3}, {3, 5, 5, 5}, {4, 20, 5, 20}})
        s.merge(m[0], m[1], m[2], m[3]);

    QStringList row3{QStringLiteral("순번"), QStringLiteral("부서구분"), QStringLiteral("사원이름"),
                     QStringLiteral("근무일수"), QStringLiteral("기본급여"), QStringLiteral("상여급금"),
                     QStringLiteral("월차수당"), QStringLiteral("주차수당"), QStringLiteral("식대비용"), QString()};
    // The ten fixed captions before this fill A to J, so the eight allowance names fall in K to R,
    // above the columns their amounts use.
    for (const QString &c : captions)
        row3 << c;
    row3 << QStringLiteral("급여합계") << QStringLiteral("계좌번호");
    const QStringList row4{QString(), QString(), QString(), QStringLiteral("입사일자"), QString(),
                           QStringLiteral("지각공제"), modMain::AliasOvertime + QStringLiteral("수당"),
                           modMain::AliasNight + QStringLiteral("수당"), modMain::AliasHoliday + QStringLiteral("수당"),
                           QStringLiteral("결근공제"), QStringLiteral("갑근세액"), QStringLiteral("주민세액"),
                           QStringLiteral("국민연금"), QStringLiteral("건강보험"), QStringLiteral("고용보험"),
                           modMain::AliasAdvance, modMain::AliasMutualAid, modMain::AliasOtherDeduction,
                           QStringLiteral("공제합계"), QStringLiteral("비    고")};
    for (int c = 1; c <= kLastCol; ++c) {
        s.write(3, c, row3.value(c - 1));
        s.write(4, c, row4.value(c - 1));
    }
    s.write(5, 1, QString());
    s.write(5, 2, QString());
    s.write(5, 3, QStringLiteral("직    급"));
    s.write(5, 4, QStringLiteral("퇴사일자"));
    s.write(5, 5, QString());
    if (mode == Mode::WithHours) {
        const QStringList hours{QStringLiteral("지각시간"), modMain::AliasOvertime + QStringLiteral("시간"),
                                modMain::AliasNight + QStringLiteral("시간"), modMain::AliasHoliday + QStringLiteral("시간"),
                                QStringLiteral("휴무일수"), QStringLiteral("결근일수"), QStringLiteral("지각일수")};
        for (int i = 0; i < hours.size(); ++i)
            s.write(5, 6 + i, hours.at(i));
    }
    for (int c = 15; c <= 18; ++c)
        s.write(5, c, QString());
    s.write(5, 19, QStringLiteral("지급합계"));

    fill(s, 3, 1, 3, kLastCol, 36);
    fill(s, 5, 3, 5, 3, 15);
    fill(s, 4, 4, 5, 4, 36);
    fill(s, 4, 6, 4, 19, 34);
    fill(s, 5, 6, 5, 19, 15);
}

// Leaves the caller's totals cleared, so a caller that still needs them has to copy them first.
// Call it once per sheet, for the last block, since the borders it draws run from the header down
// to this block.
void WriteSubtotalRow(Sheet &s, int r, Mode mode, LedgerTotals &totals)
{
    const BlockValues v = valuesOfTotals(totals);
    s.write(r, 1, QString());
    s.write(r, 2, QStringLiteral("(소  계)"));
    s.write(r, 20, QString());
    s.write(r + 1, 2, QString());
    writeBlockValues(s, r, v, mode == Mode::WithHours);
    totals = LedgerTotals{};
    DrawLedgerBorders(s, r);
}

// r is the top row of the last block. With r = 15, rows 6 to 17 of E to S are right-aligned and
// rows 3 to 17 get borders.
void DrawLedgerBorders(Sheet &s, int r)
{
    s.formatRange(kFirstRecordRow, 5, r + 2, 19, [](Style &st) { st.hAlign = HAlign::Right; });
    s.formatRange(3, 1, r + 2, kLastCol, [](Style &st) { st.border = true; });
}

// Makes a name Excel accepts: without the characters it forbids, at most 31 characters long, and
// unique regardless of case. An empty result gets a fixed name.
QString sheetName(const QString &wanted, const QStringList &taken)
{
    QString base = wanted;
    for (const QChar c : QStringLiteral("[]:*?/\\"))
        base.remove(c);
    base = base.trimmed().left(31);
    if (base.isEmpty())
        base = QStringLiteral("미지정");
    const auto used = [&taken](const QString &n) {
        for (const QString &t : taken)
            if (t.compare(n, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QString name = base;
    for (int n = 2; used(name); ++n) {
        const QString suffix = QStringLiteral("(%1)").arg(n);
        // The base is shortened to make room for the suffix: a 31-character name that is taken
        // keeps 28 characters and gains "(2)".
        name = base.left(31 - suffix.size()) + suffix;
    }
    return name;
}

std::vector<Sheet> buildLedger(const platform::db::Reader &db, const QString &groupColumn, const QString &title,
                               Mode mode, const modPayList::PayFilter &filter)
{
    const std::vector<LedgerRow> rows = ledgerRows(db, groupColumn, filter);
    // No records give no sheets at all. The code below relies on at least one row, for
    // rows.front() and for the final closeGroup().
    if (rows.empty())
        return {};
    // The allowance names of the first record head the columns on every sheet.
    const std::array<QString, 8> captions = rows.front().bonname;

    std::vector<Sheet> sheets(1, Sheet(QStringLiteral("급여집계")));
    // The summary's name counts as taken, so a group with the same caption gets "(2)" appended.
    QStringList taken{sheets.front().name()};
    struct Group {
        QString caption;
        qint64 count = 0;
        LedgerTotals totals;
    };
    std::vector<Group> groups;

    LedgerTotals totals;
    int r = kFirstRecordRow;
    int sequence = 1;
    // Ends the sheet at the back of the list, so it has to run before the next sheet is added. At
    // that point r is the row after the last record: three employees occupy rows 6, 9 and 12, and
    // the subtotal starts at 15.
    const auto closeGroup = [&] {
        Sheet &s = sheets.back();
        // Copied before WriteSubtotalRow clears the running totals; the other way round, the
        // summary would show zeros.
        groups.back().totals = totals;
        WriteSubtotalRow(s, r, mode, totals);
        shapeBlock(s, r);
        pageSetup(s);
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const LedgerRow &row = rows[i];
        if (i == 0 || row.group != rows[i - 1].group) {
            if (i > 0)
                closeGroup();
            QString caption = GetCodeName(db, row.group);
            // A code without a name is shown as the code itself. If that is empty too, sheetName
            // supplies the tab name.
            if (caption.isEmpty())
                caption = row.group;
            const QString name = sheetName(caption, taken);
            taken << name;
            sheets.emplace_back(name);
            WritePayLedgerHeader(sheets.back(), title, caption, mode, captions);
            groups.push_back({caption, 0, {}});
            r = kFirstRecordRow;
            sequence = 1;
        }
        writeRecordBlock(sheets.back(), r, sequence, row);
        addToTotals(totals, row);
        ++groups.back().count;
        r += 3;
        ++sequence;
    }
    // The last group has no following row to trigger its closing.
    closeGroup();

    // The summary sheet: one block per group, then the grand total.
    Sheet &summary = sheets.front();
    // The reference to the first sheet is taken only now, after the last sheet was added, because
    // a growing vector moves its elements and would leave an earlier reference dangling.
    WritePayLedgerHeader(summary, title, QStringLiteral("급여집계"), mode, captions);
    LedgerTotals grand;
    r = kFirstRecordRow;
    sequence = 1;
    for (const Group &g : groups) {
        summary.write(r, 1, QString::number(sequence));
        // The number in brackets is the count of pay records in the group, so an employee with two
        // records counts twice.
        summary.write(r, 2, g.caption + QStringLiteral("(%1)").arg(g.count));
        summary.write(r, 3, QString());
        writeBlockValues(summary, r, valuesOfTotals(g.totals), true);
        summary.write(r, 20, QString());
        shapeBlock(summary, r);
        summary.select(r, 1);
        addToTotals(grand, g.totals);
        r += 3;
        ++sequence;
    }
    WriteSubtotalRow(summary, r, mode, grand);
    shapeBlock(summary, r);
    pageSetup(summary);
    return sheets;
}

} // namespace modPayLedger
