// A removed administrator row (isview 0: withdrawn, retired, deleted) stays for its history and
// counts for nothing: not as an all-rights administrator who can log in, not as a level to act
// with; but it keeps a file that had administrators from being taken for a first run.
#include "core/modTransper_Att.h"
#include "core/tests/admin_fixture.h"

namespace {

class RemovedAdministratorRows : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        // Runs after the base set-up, so that the rows a test adds itself are the only
        // administrators and a count such as the last one comes out exactly.
        db().exec(QStringLiteral("DELETE FROM TMaster"));
    }
    const QString all = modTransper_Att::AllRightsLevel;
    const QString personnel = QStringLiteral("E05002");
    // A real end date, in contrast to 9999-12-31, which stands for no end.
    const QString later = QStringLiteral("2099-12-31");
};

TEST_F(RemovedAdministratorRows, AreNoAllRightsAdministratorWhoCanLogIn)
{
    addAdmin(QStringLiteral("10"), QStringLiteral("남은"), all, QStringLiteral("1"));
    // Alike in level to 10 and in force by its dates; the 0 at the end is what takes it out of the
    // count.
    addAdmin(QStringLiteral("20"), QStringLiteral("지운"), all, QStringLiteral("2"), QStringLiteral("2020-01-01"),
             QStringLiteral("9999-12-31"), 0);
    EXPECT_TRUE(modTransper_Att::IsLastAllRightsAdministrator(db(), QStringLiteral("10"), today()))
        << "a removed row was counted as a second all-rights administrator";
    EXPECT_TRUE(modTransper_Att::LeavesNoAllRightsLogin(db(), QStringLiteral("10"), today(), true, false));

    // 10 can still log in today but now ends in 2099, while the removed 20 runs to 9999-12-31.
    // Were 20 counted, a lasting administrator would remain and the notice would be a different
    // one.
    db().exec(QStringLiteral("UPDATE TMaster SET enddate = ?1 WHERE empid = '10'"), {later});
    EXPECT_EQ(modTransper_Att::AllRightsRuleNotice(db(), today()), modTransper_Att::NoLastingAllRightsText)
        << "a removed row without an end date was counted as a lasting all-rights administrator";
}

TEST_F(RemovedAdministratorRows, GiveNoLevelToActWith)
{
    // The counterpart to 40: a row in force yields its level, so the empty answer below comes from
    // the removal.
    addAdmin(QStringLiteral("30"), QStringLiteral("인사"), personnel, QStringLiteral("3"));
    addAdmin(QStringLiteral("40"), QStringLiteral("회수"), all, QStringLiteral("4"), QStringLiteral("2020-01-01"),
             QStringLiteral("9999-12-31"), 0);
    EXPECT_EQ(modTransper_Att::CurrentLevel(db(), QStringLiteral("30"), today()), personnel);
    EXPECT_EQ(modTransper_Att::CurrentLevel(db(), QStringLiteral("40"), today()), QString())
        << "the level of a removed row";
    EXPECT_FALSE(modTransper_Att::HoldsAllRights(db(), QStringLiteral("40"), today()));
}

TEST_F(RemovedAdministratorRows, KeepTheFileFromBeingAFirstRun)
{
    // With no rows at all, even 77, who has none, holds all rights. This has to be asked before
    // the row below is added, which ends that state for good.
    EXPECT_TRUE(modTransper_Att::HoldsAllRights(db(), QStringLiteral("77"), today())) << "a file without administrators";
    addAdmin(QStringLiteral("50"), QStringLiteral("지운"), all, QStringLiteral("5"), QStringLiteral("2020-01-01"),
             QStringLiteral("9999-12-31"), 0);
    // 77 has no row, 50 has the removed one and the empty id names nobody, yet all three must be
    // turned down alike.
    for (const char *who : {"77", "50", ""})
        EXPECT_FALSE(modTransper_Att::HoldsAllRights(db(), QLatin1String(who), today()))
            << "a file whose administrators were all removed was taken for a first run by [" << who << "]";
}

} // namespace
