// The list-screen base: its search strip, code combos, period rules, preview and workbook, on a
// small screen built the way the real list screens build theirs.
#include "core/tests/desk_fixture.h"
#include "desk/printing/ui/frmDutyView.h"
#include "desk/printing/ui/listscreen.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/testing/typing.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/inputs.h"
#include "platform/xlsx/readback.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace desk::printing;

namespace {

// Builds a list screen with a code combo, two date boxes, a grid and a search button, and drives
// it against a test database. The search frame is made first, since the rows and the button are
// placed in it. A search reads the typed dates, clears the grid and refills it from Temp; preview
// and workbook then use whatever the strip and the grid hold at that moment. The fixture sets up
// the E01 codes afresh for each test, and the parameterised tests vary the period rule and the
// dates.
class SampleListScreen : public ListScreenBase {
public:
    explicit SampleListScreen(PeriodRule rule)
        : ListScreenBase(QStringLiteral("frmSampleList"), QStringLiteral("견본목록"), nullptr)
    {
        makeSearchFrame(QStringLiteral("Frame1"));
        department = newCodeCombo("cmbSearch1");
        from = newDateBox("dtInsdate", QDate(2026, 3, 10));
        to = newDateBox("dtEnddate", QDate(2026, 3, 31));
        addSearchRow(QStringLiteral("부서구분:"), department);
        addSearchRow(QStringLiteral("근무일자:"), from, to, QStringLiteral("~"));
        // Linked after both boxes have their dates, so the starting period of 2026-03-10 to
        // 2026-03-31 stands even under SameDay; the rule acts on later changes of the start.
        keepPeriod(from, to, rule);
        grid = new platform::ui::Grid(this);
        grid->setMaxCols(2);
        // Fills the combo with the codes of group E01 sorted by name, behind an empty entry.
        fillCodes(department, QStringLiteral("E01"), modCdLt::CodeOrder::Name);
        search = new QPushButton(QStringLiteral("검색"), searchFrame());
        search->setObjectName(QStringLiteral("cmdSearch"));
        // Asks for the next free row, so the button lands below the rows already added.
        searchRows()->addWidget(search, nextSearchRow(), 1);
        // The employees who joined within the period.
        connect(search, &QPushButton::clicked, this, [this] {
            // Comes before the list is cleared: when a date is refused, the handler returns here
            // and the earlier result stays in the grid.
            if (!platform::ui::readDateBoxes({from, to}))
                return;
            clearLists({grid});
            std::vector<std::vector<QString>> rows;
            // Between includes both ends, so a period of one day finds that day. The dates are
            // bound as ISO text, the form the tests store in insdate, where text order is date
            // order.
            for (const auto &r : modMain::DbConn().rows(
                     QStringLiteral("select empid, name from Temp where insdate between ?1 and ?2 order by empid"),
                     {from->date().toString(Qt::ISODate), to->date().toString(Qt::ISODate)}))
                rows.push_back({r.text(QStringLiteral("empid")), r.text(QStringLiteral("name"))});
            grid->setRows(std::move(rows));
        });
    }

    QSet<desk::ListOp> operations() const override { return {desk::ListOp::Print_View, desk::ListOp::Excel_View}; }
    void Print_View() override
    {
        // The two keys go to the screen's nKeyName boxes. The third label and value are left empty
        // because this strip has just two conditions.
        previewGrid(*grid, QStringLiteral("A"), QStringLiteral("B"),
                    {QStringLiteral("부서구분"), QStringLiteral("근무일자"), QString()},
                    {department->currentText(), periodText(from, to), QString()});
    }
    void Excel_View() override
    {
        // Passes the conditions as they stand in the strip now, not as they were at the last
        // search.
        path = exportGrid(*grid, {QString(),
                                  {QStringLiteral("부서구분"), QStringLiteral("근무일자"), QString(), QString()},
                                  {department->currentText(), periodText(from, to), QString(), QString()},
                                  1});
    }

    platform::ui::CodeCombo *department;
    QDateEdit *from;
    QDateEdit *to;
    platform::ui::Grid *grid;
    QPushButton *search;
    // Set by Excel_View, so that a test can open the workbook it wrote; empty until then.
    QString path;
};

class ListScreenBaseTest : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        // The call returns the setting it replaces, which TearDown puts back so that other tests
        // are not affected.
        m_wasOpening = setOpenReports(false);
        // Clears the group first, so the combo's count depends on the three codes inserted below
        // and nothing else.
        db().exec(QStringLiteral("delete from TCode where mcode = 'E01'"));
        // Inserted out of name order, so that sorting shows. Code 003 gets isview 0 and must not
        // appear in the combo.
        for (const auto &[scode, name] : {std::pair{"002", "총무부"}, {"001", "관리부"}, {"003", "생산부"}})
            db().exec(QStringLiteral("insert into TCode(compcode, mcode, scode, name, isview) "
                                     "values('00001', 'E01', ?1, ?2, ?3)"),
                      {QString::fromLatin1(scode), QString::fromUtf8(name), QString::fromLatin1(scode) == QLatin1String("003") ? 0 : 1});
    }
    void TearDown() override
    {
        setOpenReports(m_wasOpening);
        DeskFixture::TearDown();
    }
    bool m_wasOpening = true;
};

// Runs open and says whether a page preview opened (it is closed at once).
bool previewOpens(const std::function<void()> &open)
{
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (auto *view = qobject_cast<frmDutyView *>(QApplication::activeModalWidget())) {
            opened = true;
            view->reject();
        }
    });
    open();
    return opened;
}

} // namespace

TEST_F(ListScreenBaseTest, SearchStripNamesItsRowsAndFillsCodesInUse)
{
    SampleListScreen w(PeriodRule::SameDay);
    auto *frame = child<QGroupBox>(&w, "Frame1");
    EXPECT_EQ(frame->title(), QStringLiteral("검색"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("견본목록"));
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    QStringList captions;
    // Labels without a buddy are skipped. A row's caption belongs to the first of its boxes, so
    // the period row names dtInsdate and not dtEnddate.
    for (const QLabel *label : frame->findChildren<QLabel *>())
        if (label->buddy())
            captions << label->text() + QLatin1Char('>') + label->buddy()->objectName();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("부서구분:>cmbSearch1"), QStringLiteral("근무일자:>dtInsdate")}));

    // The codes in use, by name, behind the empty entry that stands for all.
    ASSERT_EQ(w.department->count(), 3);
    EXPECT_EQ(w.department->itemText(0), QString());
    EXPECT_EQ(w.department->itemText(1), QStringLiteral("관리부"));
    EXPECT_EQ(w.department->itemText(2), QStringLiteral("총무부"));
    EXPECT_EQ(w.department->currentIndex(), 0);
    w.department->setCurrentIndex(2);
    // The current code is the group followed by the code within it: E01 and 002.
    EXPECT_EQ(w.department->currentCode(), QStringLiteral("E01002"));
}

// One change of the start date: end is what the end box holds beforehand, and expected is what the
// rule must make of it.
struct PeriodCase {
    PeriodRule rule;
    QDate end;   // before the change
    QDate start; // typed
    QDate expected;
};

// GoogleTest finds this overload through the type's namespace and uses it to name the case in a
// failure, in place of a dump of its bytes.
void PrintTo(const PeriodCase &c, std::ostream *out)
{
    *out << int(c.rule) << ' ' << c.end.toString(Qt::ISODate).toStdString() << " <- "
         << c.start.toString(Qt::ISODate).toStdString();
}

// WithParamInterface rather than TestWithParam, because the fixture already derives from
// testing::Test and a second such base would be ambiguous.
class PeriodRules : public ListScreenBaseTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(PeriodRules, StartDateMovesTheEndDate)
{
    const PeriodCase &c = GetParam();
    SampleListScreen w(c.rule);
    // The end goes first: the rule acts when the start changes, so setting the end afterwards
    // would overwrite its result. The starts in the cases differ from the screen's initial
    // 2026-03-10, since a date box reports no change when given the date it already has.
    w.to->setDate(c.end);
    w.from->setDate(c.start);
    EXPECT_EQ(w.to->date(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    ListScreenBase, PeriodRules,
    ::testing::Values(PeriodCase{PeriodRule::SameDay, QDate(2026, 3, 31), QDate(2026, 3, 12), QDate(2026, 3, 12)},
                      // inside the end's month and before it: the end stays
                      PeriodCase{PeriodRule::WithinMonth, QDate(2026, 3, 20), QDate(2026, 3, 12), QDate(2026, 3, 20)},
                      // past the end in the same month: the month's last day
                      PeriodCase{PeriodRule::WithinMonth, QDate(2026, 3, 20), QDate(2026, 3, 25), QDate(2026, 3, 31)},
                      // another month (a leap February): that month's last day
                      PeriodCase{PeriodRule::WithinMonth, QDate(2028, 3, 20), QDate(2028, 2, 12), QDate(2028, 2, 29)},
                      // the start's month end, whatever the end was
                      PeriodCase{PeriodRule::MonthEnd, QDate(2026, 5, 10), QDate(2026, 4, 3), QDate(2026, 4, 30)},
                      // a start before the end leaves it; one after it takes it along
                      PeriodCase{PeriodRule::NotBefore, QDate(2026, 3, 20), QDate(2026, 2, 12), QDate(2026, 3, 20)},
                      PeriodCase{PeriodRule::NotBefore, QDate(2026, 3, 20), QDate(2026, 4, 2), QDate(2026, 4, 2)}));

TEST_F(ListScreenBaseTest, PreviewOpensWithRowsAndSetsTheKeys)
{
    SampleListScreen w(PeriodRule::SameDay);
    EXPECT_FALSE(previewOpens([&] { w.Print_View(); })) << "an empty list previews nothing";
    // The refused preview has not touched the keys either; they are filled once there are rows to
    // show.
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("nKeyName1"))->text(), QString());

    w.grid->setRows({{QStringLiteral("1001"), QStringLiteral("김철수")}});
    EXPECT_TRUE(previewOpens([&] { w.Print_View(); }));
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("nKeyName1"))->text(), QStringLiteral("A"));
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("nKeyName2"))->text(), QStringLiteral("B"));
    EXPECT_FALSE(w.findChild<QLineEdit *>(QStringLiteral("nKeyName1"))->isVisible());
}

TEST_F(ListScreenBaseTest, WorkbookTakesTheCaptionAndTheConditions)
{
    SampleListScreen w(PeriodRule::SameDay);
    // Headings are set by column and then row, and row 0 is the heading row.
    w.grid->setText(1, 0, QStringLiteral("사원번호"));
    w.grid->setText(2, 0, QStringLiteral("사원이름"));
    w.grid->setRows({{QStringLiteral("1001"), QStringLiteral("김철수")}, {QStringLiteral("1002"), QStringLiteral("이영희")}});
    // Index 1 is the first real code, 관리부, because index 0 is the empty entry.
    w.department->setCurrentIndex(1);
    w.Excel_View();
    ASSERT_FALSE(w.path.isEmpty());
    const auto sheet = platform::xlsx::readFirstSheet(w.path);
    ASSERT_TRUE(sheet);
    QStringList texts;
    // Gathers the text of all cells, so the test does not depend on where the export places the
    // title and conditions.
    for (const auto &[at, cell] : sheet->cells)
        texts << cell.text;
    // Searched for as parts of a cell, since a value may share its cell with a label. The period
    // is the screen's initial one, written with slashes.
    for (const QString &expected : {QStringLiteral("견본목록"), QStringLiteral("관리부"), QStringLiteral("2026/03/10-2026/03/31"),
                                    QStringLiteral("이영희")})
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString &t) { return t.contains(expected); }))
            << expected.toStdString();
}

struct TypedSearch {
    // Also becomes the test's name suffix, so it has to be unique and made of letters, digits and
    // underscores.
    const char *name;
    PeriodRule rule;
    QString start;
    std::optional<QString> end; // nothing: the end box is left as the start made it
    QStringList listed;         // refused: the list of the search before stays
    // When set, listed is not looked at: the test expects the first search's result instead.
    bool refused = false;
};

void PrintTo(const TypedSearch &c, std::ostream *out) { *out << c.name; }

// Shares the database fixture with the plain tests and adds the parameter in the same way as
// PeriodRules.
class TypedSearches : public ListScreenBaseTest, public ::testing::WithParamInterface<TypedSearch> {};

// The period typed into the strip's date boxes is the one searched; an impossible date is refused
// by the range's name and the list keeps what the search before found.
TEST_P(TypedSearches, ListTheTypedPeriodOrRefuseIt)
{
    const TypedSearch &c = GetParam();
    // One employee before March, two within it and one after, so a wrong start or end changes the
    // list.
    for (const auto &[empid, insdate] : {std::pair{"10", "2026-02-10"}, {"11", "2026-03-02"}, {"12", "2026-03-15"},
                                         {"13", "2026-04-01"}})
        db().exec(QStringLiteral("insert into Temp(compcode, empid, name, insdate, isview) values('00001', ?1, ?1, ?2, 1)"),
                  {QString::fromLatin1(empid), QString::fromLatin1(insdate)});
    SampleListScreen w(c.rule);
    // Shown and active, so that the typed keys reach the date boxes as they would for a user.
    platform::testing::showActive(&w);
    platform::testing::clickButton(w.search);
    // The initial period starts on the 10th, so employee 11 of March 2 is left out and 12 alone
    // remains. That row is what a refused search has to keep.
    ASSERT_EQ(w.grid->maxRows(), 1) << "2026-03-10 to 2026-03-31";

    // Typed before the end, because leaving a new start may move the end; an end typed afterwards
    // replaces what the rule made of it.
    platform::testing::typeKeys(w.from, c.start);
    if (c.end)
        platform::testing::typeKeys(w.to, *c.end);
    platform::testing::clickButton(w.search);
    QStringList listed;
    for (int r = 1; r <= w.grid->maxRows(); ++r)
        listed << w.grid->text(1, r);
    EXPECT_EQ(listed, c.refused ? QStringList{QStringLiteral("12")} : c.listed);
    if (c.refused) {
        // Exactly one message, opening with the caption of the period row, whichever of the two
        // dates was impossible.
        ASSERT_EQ(prompts().texts().size(), 1);
        EXPECT_TRUE(prompts().lastText().startsWith(QStringLiteral("근무일자"))) << prompts().lastText().toStdString();
    } else {
        EXPECT_EQ(prompts().texts(), QStringList());
    }
}

// In end_follows_start the period shrinks to March 15 alone and still finds 12, as both ends
// count. In month_end_follows, April 1 takes the end to April 30 and finds 13. The two impossible
// dates, February 30 and month 13, test one box each.
INSTANTIATE_TEST_SUITE_P(
    ListScreenBase, TypedSearches,
    ::testing::Values(TypedSearch{"both_typed", PeriodRule::NotBefore, QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"),
                                  {QStringLiteral("11"), QStringLiteral("12")}},
                      TypedSearch{"eight_digits", PeriodRule::WithinMonth, QStringLiteral("20260201"), QStringLiteral("20260228"),
                                  {QStringLiteral("10")}},
                      // the end follows the typed start before the search reads it
                      TypedSearch{"end_follows_start", PeriodRule::SameDay, QStringLiteral("2026-03-15"), std::nullopt,
                                  {QStringLiteral("12")}},
                      TypedSearch{"month_end_follows", PeriodRule::MonthEnd, QStringLiteral("2026-04-01"), std::nullopt,
                                  {QStringLiteral("13")}},
                      TypedSearch{"impossible_start", PeriodRule::NotBefore, QStringLiteral("2026-02-30"), std::nullopt, {}, true},
                      TypedSearch{"impossible_end", PeriodRule::NotBefore, QStringLiteral("2026-03-01"), QStringLiteral("2026-13-01"),
                                  {}, true}),
    [](const auto &info) { return std::string(info.param.name); });
