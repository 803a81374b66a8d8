// The import of users from the outside terminal database, reached through an ODBC data source
// over an SQLite file the test writes: the list by import state, the import of the ticked users
// as employees or administrators with the new ones marked imported, and the refusals and
// failures on the way.
#include "core/modExtConn.h"
#include "core/modHyDroc.h"
#include "terminals/modTransper_Ext.h"
#include "enrol/frame/modTransper.h"
#include "enrol/frame/tests/enrol_fixture.h"
#include "enrol/frame/tests/sim_terminal.h"
#include "enrol/frame/ui/frmDeviceFinger_30.h"
#include "enrol/frame/ui/frmLDataSync_71.h"
#include "platform/odbc/sqlitesource.h"
#include "platform/testing/testing.h"
#include "platform/testing/typing.h"
#include "platform/ui/grid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using platform::ui::Grid;

class OutsideImport : public enroltest::EnrolFixture {
protected:
    void SetUp() override
    {
        EnrolFixture::SetUp();
        ASSERT_TRUE(m_odbc.isValid());
        // A name of its own: the driver manager keeps what it found for a name for the process.
        modMain::ExtSourceName = platform::odbc::uniqueSourceName(modTransper::OutsideDataSource);
        ASSERT_TRUE(platform::odbc::useSqliteDataSource(m_odbc.path(), modMain::ExtSourceName,
                                                        m_odbc.filePath(QStringLiteral("outside.db"))));
        ext().exec(QStringLiteral("create table T_User(S_USER_ID text, S_USER_NAME text, D_REG_DATE datetime, "
                                  "N_ISUSE integer, N_GRADE integer, N_DEPART integer, N_POSITION integer)"));
        // 101 and 102 new employees, 201 a new administrator of level 2, 301 imported before.
        addUser("101", "김신규", 0, 0);
        addUser("102", "이신규", 0, 0);
        addUser("201", "박관리", 0, 2);
        addUser("301", "최기존", 1, 0);
        modMain::CloseExtDatabase();
    }
    void TearDown() override
    {
        modMain::CloseExtDatabase();
        modMain::ExtSourceName = modMain::ExtDataSource;
        modTransper_Att::SetTerminalDbRefresher({});
        term30::setLink(nullptr);
        EnrolFixture::TearDown();
    }

    static platform::odbc::Connection &ext()
    {
        if (!modMain::ExtConn().isOpen())
            modMain::OpenExtDatabase();
        return modMain::ExtConn();
    }
    void addUser(const char *id, const char *name, int taken, int grade)
    {
        ext().exec(QStringLiteral("insert into T_User values(?,?,'2024-05-06 10:11:12',?,?,3,4)"),
                   {QString::fromUtf8(id), QString::fromUtf8(name), taken, grade});
    }
    int taken(const char *id) { return ext().scalar(QStringLiteral("select N_ISUSE from T_User where S_USER_ID=?"), {QLatin1String(id)}).toInt(); }
    static QStringList ids(Grid *grid)
    {
        QStringList list;
        for (int row = 1; row <= grid->maxRows(); ++row)
            list << grid->text(2, row);
        return list;
    }
    static void tick(Grid *grid, const QString &id)
    {
        for (int row = 1; row <= grid->maxRows(); ++row)
            if (grid->text(2, row) == id)
                grid->setText(1, row, QStringLiteral("1"));
    }

    QTemporaryDir m_odbc;
};

TEST_F(OutsideImport, ListsTheUsersOfEachImportState)
{
    // A refresh the outside system cannot do is reported, and what the database holds is listed.
    QString refreshed;
    modTransper_Att::SetTerminalDbRefresher([&](const QString &source) {
        refreshed = source;
        return false;
    });
    frmLDataSync_71 window;
    EXPECT_EQ(refreshed, modMain::ExtSourceName);
    ASSERT_FALSE(prompts().entries().empty());
    EXPECT_EQ(prompts().entries().front().text, modTransper_Att::RefreshFailedText);
    auto *grid = child<Grid>(&window, "fpSpread1");
    auto *filter = child<QComboBox>(&window, "cmbSearch1");
    EXPECT_EQ(filter->currentText(), QStringLiteral("신규사원"));
    const struct {
        int position;
        const char *listed;
    } cases[] = {{1, "101 102 201"}, {0, "101 102 201 301"}, {2, "301"}};
    for (const auto &c : cases) {
        filter->setCurrentIndex(c.position);
        window.GetData();
        EXPECT_EQ(ids(grid).join(QLatin1Char(' ')), QLatin1String(c.listed)) << "filter " << c.position;
    }
    EXPECT_EQ(grid->text(3, 1), QStringLiteral("최기존"));
    EXPECT_EQ(grid->text(4, 1), QStringLiteral("2024-05-06"));

    // A filter that matches nobody empties the list.
    ext().exec(QStringLiteral("update T_User set N_ISUSE=1"));
    filter->setCurrentIndex(1);
    window.GetData();
    EXPECT_EQ(grid->maxRows(), 0);
}

TEST_F(OutsideImport, ImportsTheTickedUsersAndMarksTheNewOnes)
{
    addEmployee(QStringLiteral("301"), QStringLiteral("옛이름"), QStringLiteral("4321"));
    frmLDataSync_71 window;
    auto *grid = child<Grid>(&window, "fpSpread1");
    child<QComboBox>(&window, "cmbSearch1")->setCurrentIndex(0);
    window.GetData();
    platform::testing::grabToPng(&window, QStringLiteral("frmLDataSync_71"));

    // Nothing ticked: refused before any question.
    click(&window, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택된 사원이 없습니다. 다시 확인 하십시오. "));
    EXPECT_FALSE(prompts().entries().back().question);

    // "No" leaves everything as it was.
    tick(grid, QStringLiteral("101"));
    prompts().answer(false);
    click(&window, "cmdSave");
    EXPECT_EQ(prompts().lastText(), QStringLiteral("선택된 사원들을 동기화 하시겠습니까? "));
    EXPECT_TRUE(prompts().entries().back().defaultYes);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Temp where empid='101'")), 0);

    tick(grid, QStringLiteral("201"));
    tick(grid, QStringLiteral("301"));
    prompts().answer(true);
    click(&window, "cmdSave");

    EXPECT_EQ(db().scalar(QStringLiteral("select name || '|' || isview || '|' || insdate || '|' || empcd from Temp where empid='101'")).toString(),
              QStringLiteral("김신규|2|2024-05-06|") + modHyDroc::EncodeText(modHyDroc::DefaultPin, modHyDroc::PasswordKey));
    EXPECT_EQ(db().scalar(QStringLiteral("select admin from TMaster where empid='201'")).toString(), QStringLiteral("E05002"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Temp where empid='201'")), 0);
    // The one imported before only gets its name; its password and state stay.
    EXPECT_EQ(db().scalar(QStringLiteral("select name || '|' || isview || '|' || empcd from Temp where empid='301'")).toString(),
              QStringLiteral("최기존|1|") + modHyDroc::EncodeText(QStringLiteral("4321"), modHyDroc::PasswordKey));
    EXPECT_EQ(taken("101"), 1);
    EXPECT_EQ(taken("201"), 1);
    EXPECT_EQ(taken("102"), 0);
    // The list was read again: no tick survives.
    EXPECT_EQ(grid->maxRows(), 4);
    for (int row = 1; row <= grid->maxRows(); ++row)
        EXPECT_EQ(grid->text(1, row), QStringLiteral("0"));

    // 전체선택 follows the rows, and is unticked with them when the list is read again.
    auto *all = child<QCheckBox>(&window, "chkAll");
    platform::testing::showActive(&window);
    platform::testing::expectTheTickAllBoxFollowsTheRows(all, grid, 1, 2);
    window.GetData();
    EXPECT_FALSE(all->isChecked());
}

TEST_F(OutsideImport, AUserWhoseSaveFailsStaysNewAndTheOthersGoOn)
{
    modMain::DbConn().exec(QStringLiteral("create temp trigger refuse_102 before insert on Temp when new.empid='102' "
                             "begin select raise(abort, 'refused'); end"));
    frmLDataSync_71 window;
    auto *grid = child<Grid>(&window, "fpSpread1");
    tick(grid, QStringLiteral("101"));
    tick(grid, QStringLiteral("102"));
    prompts().answer(true);
    click(&window, "cmdSave");
    EXPECT_TRUE(prompts().lastText().contains(platform::db::resultText(19))) << prompts().lastText().toStdString();
    EXPECT_EQ(taken("101"), 1);
    EXPECT_EQ(taken("102"), 0);
    EXPECT_EQ(ids(grid).join(QLatin1Char(' ')), QStringLiteral("102 201"));

    // When every ticked user fails the list is left as it was, ticks included.
    tick(grid, QStringLiteral("102"));
    prompts().answer(true);
    click(&window, "cmdSave");
    EXPECT_EQ(grid->text(1, 1), QStringLiteral("1"));
}

TEST_F(OutsideImport, AMissingDataSourceIsReportedAndTheListStaysEmpty)
{
    modMain::ExtSourceName = QStringLiteral("NoSuchSource");
    frmLDataSync_71 window;
    EXPECT_EQ(child<Grid>(&window, "fpSpread1")->maxRows(), 0);
    ASSERT_FALSE(prompts().entries().empty());
    EXPECT_FALSE(modMain::ExtConn().isOpen());
}

TEST_F(OutsideImport, OnlyTheOutsideDatabaseFamilyOffersTheImport)
{
    for (const QString &model : {QStringLiteral("71"), QStringLiteral("30")}) {
        setModel(model);
        term30::setLink(std::make_unique<enroltest::FakeLink>());
        frmDeviceFinger_30 window;
        EXPECT_EQ(window.findChild<QAction *>(QStringLiteral("mnuExtSync")) != nullptr, model == QLatin1String("71"));
    }
}

} // namespace
