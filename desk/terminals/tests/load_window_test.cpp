// The start-up user load from the model-30 terminal: administrators, then the users since the
// unit's last user download, each saved by the shared import routine.
#include "desk/terminals/ui/frmLDataLoad.h"
#include "terminalsFixture.h"

#include <QTimer>

#include <cstring>

namespace {

class LoadWindowTest : public termtest::TerminalsFixture {};

TEST_F(LoadWindowTest, Model30AdministratorsAndUsersBecomeWaitingPeople)
{
    terminal([&](vexsim::Terminal &t) {
        auto person = [&](std::int32_t id, int level, const char *pin) {
            vexsim::Person p;
            p.record.userId = id;
            p.record.level = std::int16_t(level);
            p.record.registered = vexsim::packMoment(2026, 3, 1, 9, 0, 0);
            std::memcpy(p.record.password, pin, std::min<std::size_t>(8, std::strlen(pin)));
            return p;
        };
        t.users = {person(101, 0, "1234"), person(102, 0, "")};
        t.masters = {person(900, 1, "4321")};
    });
    frmLDataLoad window;
    window.Timer1->stop();
    window.GetProcess();
    EXPECT_EQ(2, count(QStringLiteral("select count(*) from Temp where isview=2 and insdate='2026-03-01'")));
    EXPECT_EQ(QStringLiteral("E05001"), db().scalar(QStringLiteral("select admin from TMaster where empid='900'")).toString());
    // The new administrator logs in once he is given a password, and the end says so.
    EXPECT_EQ(QStringList{QStringLiteral("관리자 1명이 추가되었습니다. 관리자 관리에서 암호를 지정해야 로그인할 수 있습니다.")},
              prompts().texts());
}

TEST_F(LoadWindowTest, Model30WithoutATerminalClosesQuietly)
{
    sim.reset();
    frmLDataLoad window;
    window.Timer1->stop();
    window.GetProcess();
    EXPECT_EQ(0, count(QStringLiteral("select count(*) from Temp")));
    EXPECT_TRUE(prompts().entries().empty());
}

} // namespace
