// While the first-run decision waits, a row that took all rights through 암호 지정 removes or
// lowers none of the rows the decision may find to be the first run's, by any road that can.
#include "desk/codes/modAdminData.h"
#include "desk/core/modLogin.h"
#include "desk/core/tests/desk_fixture.h"
#include "desk/core/tests/pending_choice.h"
#include "platform/db/schema.h"
#include "portico/windows/modServerUser.h"

#include <functional>
#include <stdexcept>

namespace {

class PendingCandidates : public desktest::DeskFixture<> {
protected:
    // 1000 (the first run's row, which this PC cannot tell) and 7778 wait for the decision; 2002,
    // alone with them at all rights, chose his password through 암호 지정.
    void SetUp() override
    {
        DeskFixture::SetUp();
        pendingchoice::addRows(db());
        pendingchoice::addCandidate(db(), "2002", "4321");
        reopenAsVersion(6);
        ASSERT_TRUE(modLogin::ChooseFirstPassword(db(), QStringLiteral("2002"), QStringLiteral("4321"),
                                                  QStringLiteral("5678")));
    }
    QString row(const char *empid)
    {
        const auto rows = db().rows(QStringLiteral("select empcd, admin, insdate, enddate, isview from TMaster "
                                                   "where empid = ?1"),
                                    {QLatin1String(empid)});
        if (rows.empty())
            return QStringLiteral("none");
        QStringList values;
        for (const char *column : {"empcd", "admin", "insdate", "enddate", "isview"})
            values << rows.front().text(QLatin1String(column));
        return values.join(QLatin1Char('|'));
    }
    // The refusal text of each road, acted by actor on target: 관리자 관리's delete and its saves
    // that lower the row, the withdrawal every retire, delete and enrolment road takes, and the
    // server user window's saves at all rights and below.
    std::vector<std::pair<std::string, QString>> roads(const QString &target, const QString &actor)
    {
        std::vector<std::pair<std::string, QString>> told;
        const auto refusalOf = [](const std::optional<modAdminData::Refusal> &r) {
            return r ? r->message : QString();
        };
        told.emplace_back("delete", refusalOf(modAdminData::Delete(db(), target, actor, today())));
        const auto loaded = modAdminData::Load(db(), target);
        if (!loaded)
            return told;
        const struct {
            const char *what;
            std::function<void(modAdminData::Admin &)> change;
        } lowerings[] = {
            {"a lower level", [](modAdminData::Admin &a) { a.level = modAdminData::LevelCode(2); }},
            {"an earlier end", [&](modAdminData::Admin &a) { a.enddate = today(); }},
            {"a later start", [](modAdminData::Admin &a) { a.insdate = QStringLiteral("9999-01-01"); }},
            {"another password", [](modAdminData::Admin &a) { a.password = QStringLiteral("9999"); }},
        };
        for (const auto &lowering : lowerings) {
            modAdminData::Admin changed = *loaded;
            lowering.change(changed);
            told.emplace_back(lowering.what,
                              refusalOf(modAdminData::Save(db(), changed, QStringLiteral("00001"), actor, today()).refusal));
        }
        try {
            modTransper_Att::WithdrawAdministrator(target, actor);
            told.emplace_back("withdrawal", QString());
        } catch (const std::runtime_error &e) {
            told.emplace_back("withdrawal", QString::fromStdString(e.what()));
        }
        for (const int level : {1, 3}) {
            portico::User user;
            user.id = target;
            user.level = level;
            told.emplace_back("server user at level " + std::to_string(level),
                              modDevice_50_2::SaveRefusal(user, actor).value_or(QString()));
        }
        return told;
    }
};

TEST_F(PendingCandidates, NoCandidateRemovesOrLowersAnotherBeforeTheDecision)
{
    for (const char *target : {"1000", "7778"}) {
        SCOPED_TRACE(target);
        const QString before = row(target);
        for (const auto &[road, text] : roads(QLatin1String(target), QStringLiteral("2002")))
            EXPECT_EQ(text, modTransper_Att::PendingCandidateText(QLatin1String(target))) << road;
        EXPECT_EQ(row(target), before);
    }
    // His own row and a change that lowers nothing stay his to make.
    auto own = modAdminData::Load(db(), QStringLiteral("2002"));
    ASSERT_TRUE(own);
    own->name = QStringLiteral("새이름");
    EXPECT_FALSE(modAdminData::Save(db(), *own, QStringLiteral("00001"), QStringLiteral("2002"), today()).refusal);
    auto first = modAdminData::Load(db(), QStringLiteral("1000"));
    ASSERT_TRUE(first);
    first->name = QStringLiteral("처음");
    EXPECT_FALSE(modAdminData::Save(db(), *first, QStringLiteral("00001"), QStringLiteral("2002"), today()).refusal);
}

// Once the first-run PC decided, the rows are administrators as any others.
TEST_F(PendingCandidates, AfterTheDecisionTheRuleNoLongerHolds)
{
    {
        platform::db::Connection firstRunPc;
        platform::db::openDatabase(firstRunPc, dbPath(), 5, platform::db::Connection::Place::Local,
                                   {QStringLiteral("1000")});
    }
    EXPECT_FALSE(modTransper_Att::IsPendingCandidate(db(), QStringLiteral("2002")));
    EXPECT_FALSE(modAdminData::Delete(db(), QStringLiteral("7778"), QStringLiteral("2002"), today()));
    EXPECT_EQ(row("7778"), QStringLiteral("none"));
}

} // namespace
