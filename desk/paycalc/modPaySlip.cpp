/*
 * Reads pay records and lays them out as printed pay slips, one or two to a page. slipRows fetches
 * the records, slipDocument wraps them in a page count and a function that builds a page by index,
 * and slipPages turns that document into a list of pages. For each slip a SlipPainter shifts slip
 * coordinates to the slip's band on the page, and drawSlip places the boxes, captions and amounts
 * through it. Positions are in millimetres, text sizes in points. Totals are printed as the record
 * stores them and are not added up again here.
 */
#include "desk/paycalc/modPaySlip.h"

#include "core/modError.h"
#include "core/modMain.h"
#include "desk/paycalc/payMoney.h"

#include <QStringList>

#include <algorithm>

namespace modPaySlip {

using platform::db::Row;
using platform::print::Page;

namespace {

// Distance between the tops of two slips on a page. A slip is drawn down to y 127, so the first
// ends at 10 + 127 = 137 and the second starts at 145.2.
constexpr double kBandHeight = 135.2;
// With this offset a slip covers x 17 to 193, which leaves 17 mm on both sides of a 210 mm page.
constexpr double kLeft = 12;   // centres the 176 mm of a slip (x 5 to 181) on the page
constexpr double kTop = 10;
constexpr double kPoints = 9;
constexpr double kSmallestPoints = 4;
// An inch is 25.4 mm or 72 points, so 9 points are 3.175 mm.
constexpr double kMmPerPoint = 25.4 / 72;
const QColor kGrey(224, 224, 224);

// The text broken into lines no wider than width millimetres at the given size: at the last
// blank that fits where there is one, else between characters.
QStringList slipLines(const QString &text, double width, double pt)
{
    QStringList lines;
    QString rest = text.trimmed();
    while (!rest.isEmpty()) {
        int n = int(rest.size());
        // Stopping at one character keeps the outer loop moving even when a single character is
        // wider than the line.
        while (n > 1 && platform::print::textWidthMm(rest.left(n), pt) > width)
            --n;
        if (n < rest.size()) {
            // One character more than fits is searched, so that a blank right after the last
            // fitting character counts. With "ab cd ef" and room for five characters the line is
            // "ab cd"; searching only five would break after "ab". The text is trimmed, so a blank
            // is never at 0, and -1 means there is none and the word is cut.
            const int blank = int(rest.left(n + 1).lastIndexOf(QLatin1Char(' ')));
            if (blank > 0)
                n = blank;
        }
        lines << rest.left(n).trimmed();
        rest = rest.mid(n).trimmed();
    }
    return lines;
}

// Draws one slip with its band's top left corner at (ox, oy).
class SlipPainter {
public:
    SlipPainter(Page &page, double ox, double oy) : m_page(page), m_ox(ox), m_oy(oy) {}

    void left(double x, double y, const QString &s, double pt = kPoints, bool bold = false)
    {
        add(x, y, s, pt, bold);
    }
    void right(double x2, double y, const QString &s, double pt = kPoints, bool bold = false)
    {
        // The width must be measured with the same size and weight as the text is drawn in, or the
        // right edge shifts.
        add(x2 - platform::print::textWidthMm(s, pt, bold), y, s, pt, bold);
    }
    // Right-aligned in a cell of the given width; a text wider than the cell is set smaller.
    void rightIn(double x2, double width, double y, const QString &s)
    {
        double pt = kPoints;
        const double w = platform::print::textWidthMm(s, pt, false);
        // Text width grows in proportion to size: a text of 40 mm at 9 points in a 26 mm cell is
        // set at 9 * 26 / 40 = 5.85 points. There is no lower limit here.
        if (w > width)
            pt = pt * width / w;
        right(x2, y, s, pt);
    }
    void centre(double x1, double x2, double y, const QString &s, double pt = kPoints, bool bold = false,
                bool underline = false)
    {
        add((x1 + x2 - platform::print::textWidthMm(s, pt, bold)) / 2, y, s, pt, bold, underline);
    }
    // A text wrapped inside the box (x1, y1)-(x2, y2), in the largest size from the slip's own
    // down to kSmallestPoints at which every line fits; at the smallest size every line is
    // printed even if the last ones pass the box.
    void wrapped(double x1, double y1, double x2, double y2, const QString &s)
    {
        constexpr double margin = 1;
        const double width = x2 - x1 - 2 * margin;
        const double height = y2 - y1 - margin;
        double pt = kPoints;
        QStringList lines = slipLines(s, width, pt);
        // The text is broken anew at each size, since smaller type also fits more on a line. For
        // the 10 mm memo box the usable height is 9 mm: two lines at 9 points take 7.9 mm and fit,
        // while three lines need 6.5 points, taking 8.6 mm.
        while (pt > kSmallestPoints && double(lines.size()) * pt * kMmPerPoint * 1.25 > height) {
            pt -= 0.5;
            lines = slipLines(s, width, pt);
        }
        for (int i = 0; i < lines.size(); ++i)
            left(x1 + margin + 1, y1 + margin + double(i) * pt * kMmPerPoint * 1.25, lines[i], pt);
    }
    void hline(double x1, double x2, double y) { m_page.line(m_ox + x1, m_oy + y, m_ox + x2, m_oy + y); }
    void vline(double x, double y1, double y2) { m_page.line(m_ox + x, m_oy + y1, m_ox + x, m_oy + y2); }
    void box(double x1, double y1, double x2, double y2)
    {
        hline(x1, x2, y1);
        hline(x1, x2, y2);
        vline(x1, y1, y2);
        vline(x2, y1, y2);
    }
    void fill(double x1, double y1, double x2, double y2)
    {
        // A fill is given as corner, width and height, unlike the two corners this method takes.
        m_page.fills.push_back({m_ox + x1, m_oy + y1, x2 - x1, y2 - y1, kGrey});
    }
    // A grey heading bar with its bold centred caption.
    void heading(double x1, double x2, double y, const QString &s)
    {
        fill(x1, y, x2, y + 5);
        box(x1, y, x2, y + 5);
        centre(x1, x2, y + 0.8, s, kPoints, true);
    }
    // Caption and value rows of a column: caption right-aligned before the rule, value
    // right-aligned before the column's end, a line under every row but the last. The rule
    // stops at the box's bottom.
    void rows(double captionEnd, double rule, double valueEnd, double x1, double x2, double y, double bottom,
              const std::vector<std::pair<QString, QString>> &items)
    {
        for (size_t i = 0; i < items.size(); ++i) {
            const double ry = y + 5 * double(i);
            right(captionEnd, ry + 0.5, items[i].first);
            // The value cell runs from 1 mm right of the rule to valueEnd; with rule 153 and
            // valueEnd 180 that is 26 mm.
            rightIn(valueEnd, valueEnd - rule - 1, ry + 0.5, items[i].second);
            if (i + 1 < items.size())
                hline(x1, x2, ry + 4.5);
        }
        // Thirteen rows from y 53 would take the rule to 53 + 65 - 0.5 = 117.5, so it is cut at
        // the box's bottom, 117. Eight rows from 83 end at 122.5, above their bottom of 127, and
        // the rule stops there.
        vline(rule, y - 0.5, std::min(y + 5 * double(items.size()) - 0.5, bottom));
    }

private:
    void add(double x, double y, const QString &s, double pt, bool bold, bool underline = false)
    {
        platform::print::TextItem t;
        t.x = m_ox + x;
        t.y = m_oy + y;
        t.text = s;
        t.points = pt;
        t.bold = bold;
        t.underline = underline;
        m_page.texts.push_back(t);
    }

    Page &m_page;
    double m_ox;
    double m_oy;
};

QString amount(Tenths t) { return payMoney::plain(t); }
QString count(qint64 n) { return QString::number(n); }

// All positions are relative to the slip's own corner, and boxes share edges, such as y 77 between
// the tiers. Moving one edge means moving its neighbours, the row starts and the bottoms passed to
// rows.
void drawSlip(SlipPainter &p, const SlipRow &r, const QString &title, const QString &workplace)
{
    p.centre(49, 137, 6, title, 20.25, true, true);
    p.right(181, 11, workplace, kPoints, true);

    // Employee box.
    p.box(5, 15, 121, 38);
    const std::pair<QString, QString> leftPairs[4] = {{QStringLiteral("사원번호:"), r.empid},
                                                      {QStringLiteral("부서구분:"), r.staffname},
                                                      {QStringLiteral("직위구분:"), r.statname},
                                                      {QStringLiteral("사원이름:"), r.name}};
    const std::pair<QString, QString> rightPairs[4] = {{QStringLiteral("입금은행:"), r.bank},
                                                       {QStringLiteral("입금계좌:"), r.banknum},
                                                       {QStringLiteral("입사일자:"), r.inputdate},
                                                       {QStringLiteral("퇴사일자:"), r.enddate}};
    for (int i = 0; i < 4; ++i) {
        const double y = 18 + 5 * i;
        p.right(23, y, leftPairs[i].first);
        p.left(24, y, leftPairs[i].second);
        p.right(83, y, rightPairs[i].first);
        p.left(84, y, rightPairs[i].second);
    }

    // Totals box and net bar.
    // Five rows of 5 mm fill the box from its top: the last one ends on the box's bottom line
    // rather than across it.
    p.box(124, 15, 181, 40);
    p.rows(151, 153, 180, 124, 181, 15.5, 40,
           {{QStringLiteral("기본내역(1)"), amount(r.sumpay[1])},
            {QStringLiteral("작업수당(2)"), amount(r.sumpay[2])},
            {QStringLiteral("일반수당(3)"), amount(r.sumpay[3])},
            {QStringLiteral("일반공제(4)"), amount(r.sumpay[4])},
            {QStringLiteral("세금공제(5)"), amount(r.sumpay[5])}});
    p.fill(5, 39, 121, 44);
    p.box(5, 39, 121, 44);
    p.right(64, 39.6, QStringLiteral("지급합계 :"), 11.25);
    // sumpay[6] is the net, after both deduction groups, not the sum of the three pay groups.
    p.left(67, 39.6, amount(r.sumpay[6]), 11.25);

    // These captions come from modMain and head both the pay rows and the hour rows of the same
    // kind, so the two columns keep matching names.
    const QString overtime = modMain::AliasOvertime;
    const QString night = modMain::AliasNight;
    const QString holiday = modMain::AliasHoliday;

    // Upper tier.
    p.heading(5, 62, 46, QStringLiteral("기본내역(1)"));
    p.heading(64, 121, 46, QStringLiteral("작업수당(2)"));
    p.heading(124, 181, 46, QStringLiteral("작업내역"));
    p.box(5, 51, 62, 77);
    p.box(64, 51, 121, 77);
    // ovepay[6] stands here and not with the other ovepay values because modPayMode::retotal
    // counts it in the basic total. The rows of each numbered box must stay the parts of the total
    // with that number.
    p.rows(33, 35, 61, 5, 62, 53, 77,
           {{QStringLiteral("기본급여"), amount(r.workpay)},
            {QStringLiteral("상여급금"), amount(r.bonus)},
            {QStringLiteral("월차수당"), amount(r.monpay)},
            {QStringLiteral("주차수당"), amount(r.ovepay[6])},
            {QStringLiteral("식대비용"), amount(r.foodpay)}});
    // The late and absence rows belong to total (2), although their captions name deductions; they
    // are not part of (4) or (5).
    p.rows(91, 93, 120, 64, 121, 53, 77,
           {{QStringLiteral("지각공제"), amount(r.ovepay[2])},
            {overtime + QStringLiteral("수당"), amount(r.ovepay[3])},
            {night + QStringLiteral("수당"), amount(r.ovepay[4])},
            {holiday + QStringLiteral("수당"), amount(r.ovepay[5])},
            {QStringLiteral("결근공제"), amount(r.ovepay[7])}});
    p.box(124, 51, 181, 117);
    // ovetime mixes units: [1] to [5] are minutes and go through slipHours, [6] to [9] are day
    // counts printed as they are. Swapping the two formatters would print wrong figures without
    // any error.
    p.rows(151, 153, 180, 124, 181, 53, 117,
           {{QStringLiteral("기본급금"), amount(r.salepay)},
            {QStringLiteral("일일급금"), amount(r.datepay)},
            {QStringLiteral("시간급금"), amount(r.timepay)},
            {QStringLiteral("근무일수"), count(r.workdate)},
            {QStringLiteral("정근시간"), slipHours(r.ovetime[1])},
            {QStringLiteral("지각시간"), slipHours(r.ovetime[2])},
            {overtime + QStringLiteral("시간"), slipHours(r.ovetime[3])},
            {night + QStringLiteral("시간"), slipHours(r.ovetime[4])},
            {holiday + QStringLiteral("시간"), slipHours(r.ovetime[5])},
            {QStringLiteral("휴무일수"), count(r.ovetime[6])},
            {QStringLiteral("결근일수"), count(r.ovetime[7])},
            {QStringLiteral("주차일수"), count(r.ovetime[8])},
            {QStringLiteral("지각일수"), count(r.ovetime[9])}});
    p.box(124, 117, 181, 127);
    p.wrapped(124, 117, 181, 127, r.memo);

    // Lower tier.
    p.heading(5, 62, 77, QStringLiteral("일반수당(3)"));
    p.heading(64, 121, 77, QStringLiteral("일반공제(4)"));
    p.box(5, 82, 62, 127);
    std::vector<std::pair<QString, QString>> allowances;
    // All eight rows are drawn, including those whose allowance has no name, so the box looks the
    // same on every slip.
    for (int i = 0; i < 8; ++i)
        allowances.emplace_back(r.bonname[i], amount(r.bonus8[i]));
    p.rows(33, 35, 61, 5, 62, 83, 127, allowances);
    p.box(64, 82, 121, 97);
    // minpay, mintax and bonus8 are read from index 0 here, whereas sumpay, ovepay and ovetime use
    // the number in the column's name.
    p.rows(91, 93, 120, 64, 121, 83, 97,
           {{modMain::AliasAdvance, amount(r.minpay[0])},
            {modMain::AliasMutualAid, amount(r.minpay[1])},
            {modMain::AliasOtherDeduction, amount(r.minpay[2])}});
    p.heading(64, 121, 97, QStringLiteral("세금공제(5)"));
    p.box(64, 102, 121, 127);
    p.rows(91, 93, 120, 64, 121, 103, 127,
           {{QStringLiteral("갑근세액"), amount(r.mintax[0])},
            {QStringLiteral("주민세액"), amount(r.mintax[1])},
            {QStringLiteral("국민연금"), amount(r.mintax[2])},
            {QStringLiteral("건강보험"), amount(r.mintax[3])},
            {QStringLiteral("고용보험"), amount(r.mintax[4])}});
}

} // namespace

std::vector<SlipRow> slipRows(const modPayList::PayFilter &filter)
{
    platform::db::Conditions c;
    c.add(QStringLiteral("i.isview=1"));
    filter.addTo(c);
    // TCode is not joined, so a record whose pay type code is missing still gets a slip, though
    // modPayList::listRecords leaves it out. The employee's dates get aliases because i.* already
    // has an insdate. The order keeps departments together, then positions, then each employee's
    // records by date.
    const QString sql = QStringLiteral("select i.*,e.statname,e.staffname,e.name as ename,e.insdate as inputdate,"
                                       "e.enddate as leftdate,e.bank,e.banknum "
                                       "from TEIncome i join Temp e on i.empid=e.empid ")
                        + c.whereClause()
                        + QStringLiteral(" order by e.staff,e.station,length(e.empid),e.empid,i.insdate,i.num");
    std::vector<SlipRow> out;
    for (const Row &r : modMain::DbConn().rows(sql, c.params())) {
        SlipRow s;
        payIncome::readIncome(r, s);
        s.staffname = r.text(QStringLiteral("staffname"));
        s.statname = r.text(QStringLiteral("statname"));
        s.name = r.text(QStringLiteral("ename"));
        s.inputdate = r.text(QStringLiteral("inputdate"));
        s.enddate = r.text(QStringLiteral("leftdate"));
        s.bank = r.text(QStringLiteral("bank"));
        s.banknum = r.text(QStringLiteral("banknum"));
        out.push_back(s);
    }
    return out;
}

QString slipTitle(const QString &payMonth)
{
    const QDate d = modError::ParseDate(payMonth);
    // Year and month are padded with zeros: 2024-03-01 gives "2024년03월 급여명세서".
    return QStringLiteral("%1년%2월 급여명세서").arg(d.year(), 4, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0'));
}

QString slipHours(qint64 minutes)
{
    // Slips show decimal hours, so 90 minutes count as 15 tenths, unlike the hours and minutes of
    // modPayMode::hoursMinutes.
    return payMoney::hours(payMoney::hourTenths(minutes));
}

platform::print::Document slipDocument(std::vector<SlipRow> rows, Layout layout, const QString &payMonth,
                                       const QString &workplace)
{
    // One title serves all slips. It comes from payMonth and not from the records, so the filter
    // behind rows should select that same month.
    const QString title = slipTitle(payMonth);
    const int perPage = layout == Layout::TwoPerPage ? 2 : 1;
    // The page function may run long after this call returns, so it shares ownership of the rows;
    // copying the function does not copy them. They are const because every copy reads the same
    // vector.
    const auto kept = std::make_shared<const std::vector<SlipRow>>(std::move(rows));
    // Rounds up: five slips at two per page give (5 + 1) / 2 = 3 pages, and no slips give 0 pages.
    const int count = int((kept->size() + std::size_t(perPage) - 1) / std::size_t(perPage));
    return {count, [kept, perPage, title, workplace](int index) {
                Page page;
                for (int k = 0; k < perPage; ++k) {
                    // Page 2 of five slips starts at 2 * 2 = 4, the last slip; the next index, 5,
                    // is past the end, so the lower half stays blank.
                    const std::size_t i = std::size_t(index * perPage + k);
                    if (i >= kept->size())
                        break;
                    SlipPainter painter(page, kLeft, kTop + kBandHeight * double(k));
                    drawSlip(painter, (*kept)[i], title, workplace);
                }
                return page;
            }};
}

std::vector<Page> slipPages(const std::vector<SlipRow> &rows, Layout layout, const QString &payMonth,
                            const QString &workplace)
{
    // rows is copied here because slipDocument keeps its own; the caller's vector stays unchanged.
    return platform::print::pagesOf(slipDocument(rows, layout, payMonth, workplace));
}

} // namespace modPaySlip
