/*
 * Tests the access log at two levels: the queries List and Counts of modAccessLog, and the window
 * frmLLogList that shows their results, deletes rows, previews and exports. All tests start from
 * the same seven log rows, placed on and around the limits of a two-day period. Four of them lie
 * in the period and belong to a known administrator, and most expected numbers are derived from
 * those four. Adding or moving a row in SetUp therefore changes the expectations of several tests.
 */
#include "settings_fixture.h"

#include "desk/codes/modAccessLog.h"
#include "desk/codes/ui/frmLLogList.h"
#include "desk/printing/ui/printing.h"
#include "platform/settings/settings.h"
#include "platform/ui/grid.h"

#include <QDir>

#include <QCheckBox>
#include <QAccessible>
#include <QDateEdit>
#include <QLineEdit>

namespace {

using modAccessLog::Filter;
using modAccessLog::ResultFilter;
using modAccessLog::SearchKind;

// Holds the shared data and helpers. Two administrators exist, numbers 1 and 2, and each log row
// points to one through logacc, except a row with 99, which belongs to nobody.
class AccessLogTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        db().exec(QStringLiteral("INSERT INTO TMaster (compcode, empid, empcd, name, admin, insdate) VALUES "
                                 "('00001', '1', 'x', '관리자', 'E05001', '2020-01-01'), "
                                 "('00001', '2', 'x', '김근태', 'E05003', '2020-01-01')"));
        // An employee with an administrator's number but another name: the count must not use it.
        db().exec(QStringLiteral("INSERT INTO Temp (compcode, empid, name, paytype, service) VALUES "
                                 "('00001', '2', '사원이름', 'E04001', 'E06001')"));
        // The rows come in pairs around each limit: one second before the first day and its first
        // second, then the last second of the last day and the one after it. A comparison that is
        // wrong by one second changes the result.
        addLog(QStringLiteral("1"), QStringLiteral("AT"), QStringLiteral("office-pc"), QStringLiteral("10.0.0.1"),
               QStringLiteral("2026-03-09 23:59:59"));   // day before the period
        addLog(QStringLiteral("1"), QStringLiteral("AT"), QStringLiteral("office-pc"), QStringLiteral("10.0.0.1"),
               QStringLiteral("2026-03-10 00:00:00"));
        addLog(QStringLiteral("2"), QStringLiteral("SF"), QStringLiteral("desk_50%"), QStringLiteral("10.0.0.2"),
               QStringLiteral("2026-03-10 12:00:00"));
        addLog(QStringLiteral("2"), QStringLiteral("IF"), QStringLiteral("desk-7"), QStringLiteral("10.0.0.2"),
               QStringLiteral("2026-03-11 08:30:00"));
        addLog(QStringLiteral("1"), QStringLiteral("AT"), QStringLiteral("office-pc"), QStringLiteral("192.168.1.5"),
               QStringLiteral("2026-03-11 23:59:59"));   // last second of the last day
        addLog(QStringLiteral("99"), QStringLiteral("IF"), QStringLiteral("office-pc"), QStringLiteral("10.0.0.1"),
               QStringLiteral("2026-03-11 09:00:00"));   // no administrator carries 99
        addLog(QStringLiteral("1"), QStringLiteral("AT"), QStringLiteral("office-pc"), QStringLiteral("10.0.0.1"),
               QStringLiteral("2026-03-12 00:00:00"));   // day after the period
    }
    // The parameters follow the reading order of the calls above, not that of the columns: the
    // account comes first here but is bound fourth.
    void addLog(const QString &acc, const QString &result, const QString &pc, const QString &ip, const QString &when)
    {
        db().exec(QStringLiteral("INSERT INTO TLog (compcode, logpc, logip, logpath, login, logacc, logdate) "
                                 "VALUES ('00001', ?, ?, 'R/I VO=1.0.0', ?, ?, ?)"),
                  {pc, ip, result, acc, when});
    }
    // Sets only the dates. Kind, text and result keep the defaults of Filter, with which List
    // returns all four rows of the period.
    static Filter period()
    {
        Filter f;
        f.from = QStringLiteral("2026-03-10");
        f.to = QStringLiteral("2026-03-11");
        return f;
    }
    // Each of the seven rows has a different time, so the list of times shows exactly which rows
    // came back and in which order.
    QStringList stamps(const Filter &f)
    {
        QStringList out;
        for (const auto &e : modAccessLog::List(oneRead(), f))
            out << e.logdate;
        return out;
    }
};

// Four of the seven rows remain. Three are outside the period or on its far side, or, as with the
// one at 09:00 on the last day, have an account that no administrator carries. The expected order
// is by time, oldest first.
TEST_F(AccessLogTest, ThePeriodHoldsItsFirstAndLastDaysWhole)
{
    EXPECT_EQ(stamps(period()), (QStringList{QStringLiteral("2026-03-10 00:00:00"), QStringLiteral("2026-03-10 12:00:00"),
                                             QStringLiteral("2026-03-11 08:30:00"), QStringLiteral("2026-03-11 23:59:59")}));
}

TEST_F(AccessLogTest, FiltersByKindAndResult)
{
    // One row of the table below: the search kind, the typed text, the result filter and the
    // number of rows expected from the four in the period.
    struct Case {
        SearchKind kind;
        const char16_t *text;
        ResultFilter result;
        int expected;
    };
    // The counts follow from SetUp: "desk" matches both desk_50% and desk-7, while "desk_" must
    // match only the first. As a wildcard the underscore would also match the hyphen and give 2.
    // The account filter gives 1 although two IF rows fall in the period, since the one with 99 is
    // left out.
    const std::vector<Case> cases{
        {SearchKind::None, u"근태", ResultFilter::All, 2},      // no kind: the administrator's name
        {SearchKind::Name, u"관리", ResultFilter::All, 2},
        {SearchKind::Pc, u"desk", ResultFilter::All, 2},
        {SearchKind::Pc, u"근태", ResultFilter::All, 0},        // the name is not searched then
        {SearchKind::Ip, u"192.168", ResultFilter::All, 1},
        {SearchKind::Pc, u"50%", ResultFilter::All, 1},         // a wildcard typed is taken literally
        {SearchKind::Pc, u"desk_", ResultFilter::All, 1},
        {SearchKind::Name, u"'", ResultFilter::All, 0},          // a quote is only a character
        {SearchKind::None, u"", ResultFilter::Success, 2},
        {SearchKind::None, u"", ResultFilter::Password, 1},
        {SearchKind::None, u"", ResultFilter::Account, 1},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh filter, so no setting carries over from the case before.
        Filter f = period();
        f.kind = c.kind;
        f.text = QString::fromUtf16(c.text);
        f.result = c.result;
        EXPECT_EQ(int(modAccessLog::List(oneRead(), f).size()), c.expected) << f.text.toStdString() << int(c.result);
    }
    Filter account = period();
    account.result = ResultFilter::Account;
    // front() needs at least one row, and the last case of the table has just expected exactly one
    // for this filter.
    EXPECT_EQ(modAccessLog::List(oneRead(), account).front().resultText, QStringLiteral("계정실패"));
}

// Groups by name and address together: 관리자 used two addresses and gets two lines of 1, while 김근태
// made both attempts from one address and gets a single line of 2. Failed attempts count as well.
// The employee who shares number 2 must not appear under that name.
TEST_F(AccessLogTest, CountsPerAdministratorNameAndAddress)
{
    const auto counts = modAccessLog::Counts(oneRead(), period());
    QStringList shown;
    for (const auto &c : counts)
        shown << QStringLiteral("%1/%2/%3").arg(c.name, c.logip).arg(c.attempts);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("관리자/10.0.0.1/1"), QStringLiteral("관리자/192.168.1.5/1"),
                                  QStringLiteral("김근태/10.0.0.2/2")}));
}

// Walks one window through its whole use, and each step relies on the state left by the step
// before: empty at the start, a search, a delete with nothing ticked, a declined delete, a
// confirmed one, and a delete on the emptied list.
TEST_F(AccessLogTest, WindowSearchesTicksAndDeletes)
{
    frmLLogList w;
    auto *list = child<platform::ui::Grid>(&w, QStringLiteral("fpSpread1"));
    auto *sum = child<platform::ui::Grid>(&w, QStringLiteral("fpSpread2"));
    EXPECT_EQ(list->maxRows(), 0);
    EXPECT_EQ(sum->maxRows(), 0);
    EXPECT_EQ(child<QDateEdit>(&w, QStringLiteral("dtSearch1"))->date(), QDate::currentDate().addDays(-1));
    // Cells are addressed by column first and row second, and row 0 holds the headings.
    EXPECT_EQ(list->text(3, 0), QStringLiteral("관리자명"));
    // A screen reader names both ends of the period by its caption, not by a nearby button.
    const auto spoken = [&](const char *name) {
        return QAccessible::queryAccessibleInterface(child<QDateEdit>(&w, QLatin1String(name)))->text(QAccessible::Name);
    };
    EXPECT_EQ(spoken("dtSearch1"), QStringLiteral("접속기간 부터"));
    EXPECT_EQ(spoken("dtSearch2"), QStringLiteral("접속기간 까지"));

    child<QDateEdit>(&w, QStringLiteral("dtSearch1"))->setDate(QDate(2026, 3, 10));
    child<QDateEdit>(&w, QStringLiteral("dtSearch2"))->setDate(QDate(2026, 3, 11));
    click(&w, QStringLiteral("cmdOK"));
    // Stops the test here if the count is wrong, since the checks below read row 2.
    ASSERT_EQ(list->maxRows(), 4);
    EXPECT_EQ(list->text(2, 2), QStringLiteral("2"));
    EXPECT_EQ(list->text(3, 2), QStringLiteral("김근태"));
    EXPECT_EQ(list->text(7, 2), QStringLiteral("암호실패"));
    EXPECT_EQ(sum->maxRows(), 3);
    platform::testing::grabToPng(&w, QStringLiteral("frmLLogList"));

    // With rows listed but none ticked, DelRow only shows a notice; the next check makes sure that
    // it asked no question.
    w.DelRow();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("목록에서 선택된 내용이 없습니다. 다시 확인 하십시오. "));
    EXPECT_FALSE(prompts().entries().back().question);

    list->setChecked(1, 2, true);
    // The delete is declined, so all four rows have to stay.
    prompts().answer(false);
    w.DelRow();
    EXPECT_EQ(list->maxRows(), 4);

    auto *all = child<QCheckBox>(&w, QStringLiteral("chkAll"));
    // Ticks every row, including row 2, which is still ticked from the declined delete.
    all->click();
    w.DelRow();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택한 접속로그기록을 삭제 하시겠습니까?"));
    EXPECT_EQ(list->maxRows(), 0);
    EXPECT_FALSE(all->isChecked()) << "the reload shows no ticked row";
    EXPECT_EQ(sum->maxRows(), 0);
    // Of the seven rows three remain: the two outside the period and the one with account 99,
    // which the list never showed and so must not be deleted.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM TLog")).toInt(), 3);

    // An empty list gets a different message from a list without ticks.
    w.DelRow();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("목록에서 검색된 내용이 없습니다. 다시 확인 하십시오. "));
}

} // namespace

namespace {

TEST_F(AccessLogTest, PreviewNeedsRowsExportDoesNot)
{
    // Keeps the earlier setting so that the last line can restore it, because it would otherwise
    // carry over to later tests.
    const bool previous = desk::printing::setOpenReports(false);
    frmLLogList w;
    EXPECT_TRUE(w.operations().contains(desk::ListOp::Print_View));
    EXPECT_TRUE(w.operations().contains(desk::ListOp::Excel_View));
    // Cleared first, so that a form found after Print_View could only come from that call. No
    // search has run, so the list is empty and no preview may appear, nor any message.
    modMain::ReportForm = nullptr;
    w.Print_View();
    EXPECT_EQ(modMain::ReportForm, nullptr);
    EXPECT_TRUE(prompts().entries().empty());

    // The export, in contrast, has to write its workbook even without rows, and without a message.
    w.Excel_View();
    EXPECT_TRUE(prompts().entries().empty()) << prompts().lastText().toStdString();
    const QStringList books = QDir(platform::settings::programPath(QStringLiteral("Files")))
                                  .entryList({QStringLiteral("*.xlsx")}, QDir::Files);
    // Exactly one workbook is expected, so the Files folder must hold none before the export.
    EXPECT_EQ(books.size(), 1);
    desk::printing::setOpenReports(previous);
}

} // namespace
