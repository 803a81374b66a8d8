// The batch dialogs' frame typed into as a person does: a name typed into the search box picks
// the employees listed, and the period typed into the date boxes is the one the run is given, or
// the run is refused and nothing is done.
#include "desk/employees/ui/tickdialog.h"

#include "empFixture.h"
#include "platform/testing/typing.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace tickdialog_typing {

using platform::testing::clickButton;
using platform::testing::typeKeys;

// A batch dialog as the real ones are built: 검색 lists the active employees, the run button
// checks the period and gives each ticked employee to the work, which notes what it was given and
// keeps him in its ledger, as a run does.
class SampleTickDialog : public desk::TickDialog {
public:
    SampleTickDialog()
        : TickDialog({QStringLiteral("견본작업"), QStringLiteral("견본"), {}, {}, "cmbSearch1", "cmbSearch2",
                      QStringLiteral("실행"),
                       {{" ", 3, Qt::AlignCenter}, {"CK", 3, Qt::AlignCenter}, {"사원번호", 9, Qt::AlignCenter},
                       {"부서구분", 12, Qt::AlignLeft}, {"사원이름", 10, Qt::AlignLeft}},
                      {{" ", 3, Qt::AlignCenter}, {"사원번호", 9, Qt::AlignCenter}, {"사원이름", 10, Qt::AlignLeft}}},
                     nullptr)
    {
        finish();
        connect(cmdOk, &QPushButton::clicked, this, [this] { search(1); });
        connect(cmdActive, &QPushButton::clicked, this, [this] {
            QString start, end;
            if (!checkPeriod(start, end))
                return;
            platform::db::BatchLedger ledger;
            runTicked(
                [&](int, const QString &empid) {
                    given << empid + QLatin1Char(' ') + start + QLatin1Char(' ') + end;
                    ledger.stored(empid, 1);
                    ledger.committed();
                    return EmployeeDone{};
                },
                [&] { return &ledger; }, [] {});
        });
    }
    QStringList given; // "empid start end" for each employee the work was given
};

QStringList listed(const platform::ui::Grid *grid)
{
    QStringList ids;
    for (int r = 1; r <= grid->maxRows(); ++r)
        ids << grid->text(2, r);
    return ids;
}

class TickDialogTyping : public emptest::EmpFixture {
protected:
    void SetUp() override
    {
        EmpFixture::SetUp();
        addEmployee(QStringLiteral("101"), QStringLiteral("Kim Chulsoo"));
        addEmployee(QStringLiteral("102"), QStringLiteral("Lee Younghee"));
        addEmployee(QStringLiteral("103"), QStringLiteral("Kim Retired"), 0);
        addEmployee(QStringLiteral("104"), QStringLiteral("Kim Youngsoo"));
    }
};

TEST_F(TickDialogTyping, TheTypedNameChoosesTheEmployeesListed)
{
    SampleTickDialog d;
    platform::testing::showActive(&d);
    const struct {
        QString typed;
        QStringList expected;
    } cases[] = {{QStringLiteral("Kim"), {QStringLiteral("101"), QStringLiteral("104")}},
                 {QStringLiteral("young"), {QStringLiteral("102"), QStringLiteral("104")}},
                 {QString(), {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("104")}},
                 {QStringLiteral("Park"), {}}};
    for (const auto &c : cases) {
        typeKeys(d.txtSearch1, c.typed);
        clickButton(d.cmdOk);
        EXPECT_EQ(listed(d.fpSpread1), c.expected) << c.typed.toStdString();
    }
}

struct TypedPeriod {
    const char *name;
    QString start, end;
    std::optional<QString> refusal; // the message's start; nothing: the run was given the period
};

void PrintTo(const TypedPeriod &c, std::ostream *os) { *os << c.name; }

class TickDialogPeriods : public TickDialogTyping, public ::testing::WithParamInterface<TypedPeriod> {};

TEST_P(TickDialogPeriods, TheRunIsGivenTheTypedPeriodOrNothing)
{
    const TypedPeriod &c = GetParam();
    SampleTickDialog d;
    platform::testing::showActive(&d);
    typeKeys(d.txtSearch1, QStringLiteral("Kim"));
    clickButton(d.cmdOk);
    clickButton(d.chkAll);
    typeKeys(d.dtInsdate, c.start);
    typeKeys(d.dtEnddate, c.end);
    clickButton(d.cmdActive);

    if (c.refusal) {
        ASSERT_EQ(prompts().texts().size(), 1);
        EXPECT_TRUE(prompts().lastText().startsWith(*c.refusal)) << prompts().lastText().toStdString();
        EXPECT_EQ(d.given, QStringList());
        EXPECT_EQ(d.lblCount1->text(), QStringLiteral("0000"));
    } else {
        EXPECT_EQ(prompts().texts(), QStringList());
        EXPECT_EQ(d.given, (QStringList{QStringLiteral("101 2026-03-01 2026-03-31"),
                                        QStringLiteral("104 2026-03-01 2026-03-31")}));
        EXPECT_EQ(d.lblCount1->text(), QStringLiteral("0002"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TickDialogPeriods,
    ::testing::Values(TypedPeriod{"dashes", QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"), std::nullopt},
                      TypedPeriod{"eight_digits", QStringLiteral("20260301"), QStringLiteral("20260331"), std::nullopt},
                      TypedPeriod{"end_before_start", QStringLiteral("2026-03-31"), QStringLiteral("2026-03-01"),
                                  QStringLiteral("기록일자 기간을 다시 확인 하십시오.")},
                      TypedPeriod{"over_40_days", QStringLiteral("2026-03-01"), QStringLiteral("2026-04-11"),
                                  QStringLiteral("기록기간이 40일을 초과 할 수 없습니다.")},
                      TypedPeriod{"impossible_end", QStringLiteral("2026-03-01"), QStringLiteral("2026-02-30"),
                                  QStringLiteral("기록일자")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace tickdialog_typing
