#include "desk/terminals/ui/frmLDataLoad.h"

#include "core/menu_rights.h"
#include "core/modMain.h"
#include "desk/frame/ui/frmMain.h"
#include "core/ui/modError.h"
#include "terminals/modDevice_30_1.h"
#include "porticowindows/modDevice_50_1.h"
#include "core/modTransper_Att.h"
#include "terminals/modTransper_Ext.h"
#include "porticowindows/ui/modDevice_50_ui.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>
#include <QTimer>

#include <algorithm>

namespace {

// What the read did not do when the cable led to another terminal than the one read first.
const QString kUsersNotReadRest = QStringLiteral("사용자 정보를 저장하지 않았습니다. 사원정보 읽기를 다시 하십시오. ");

QProgressBar *bar(QWidget *parent, const char *name)
{
    auto *b = new QProgressBar(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setRange(0, 1);
    b->setValue(0);
    b->setTextVisible(false);
    return b;
}

// Advances a bar by one while it is below its maximum, and lets the window repaint.
void step(QProgressBar *b)
{
    if (b->value() < b->maximum())
        b->setValue(b->value() + 1);
    QApplication::processEvents();
}

// A download's progress on one of the window's bars.
class BarProgress : public desk::TransferProgress {
public:
    explicit BarProgress(QProgressBar *bar) : m_bar(bar) {}
    void showStep(int) override { QApplication::processEvents(); }
    void startBar(int maximum) override
    {
        m_bar->setRange(0, std::max(1, maximum));
        m_bar->setValue(0);
    }
    void advanceBar() override { step(m_bar); }

private:
    QProgressBar *m_bar;
};

// The model-30 steps: the unit number, then the administrators, then the users registered since
// the unit's last user download; each on a link of its own, skipped when the terminal is absent.
// added counts the new administrator rows.
void loadFromModel30(QProgressBar *admins, QProgressBar *users, int &added)
{
    // A refused row is shown and the download goes on with the next person. Any other database
    // failure ends the download.
    const auto saveTerminalPerson = [&added](const QString &number, const QString &password, int level,
                                             const QString &registered) {
        try {
            if (modTransper_Att::SaveTerminalPerson(number, password, level, registered))
                ++added;
        } catch (const platform::db::DbError &e) {
            if (!e.isRefusal())
                throw;
            modError::ShowError(e);
            return 0;
        }
        return 1;
    };
    QString unit;
    if (modDevice_30_1::OpenTerminal()) {
        unit = modDevice_30_1::GetUnitId();
        QApplication::processEvents();
        modDevice_30_1::CloseTerminal();
    }
    // True when the download folder's disk is full or another terminal answered: the next list
    // would meet the same.
    const auto download = [&](QProgressBar *bar, int mode, const QString &unitText) {
        if (!modDevice_30_1::OpenTerminal())
            return false;
        BarProgress progress(bar);
        bool stop = false;
        modError::Trap([&] {
            // Both lists are of the terminal whose number was read first, and the users' date is
            // kept under that number: another terminal put on the cable since (before the read or
            // during it) would give its people and templates and move that date past users of the
            // first one never read. The download stores nothing then.
            const auto outcome = modDevice_30_1::DownloadUsers(progress, mode, unitText, saveTerminalPerson);
            stop = !outcome.diskFull.isEmpty() || outcome.otherUnit;
            if (const auto &other = outcome.otherUnit)
                platform::ui::warn(other->read ? modDevice_30_1::OtherUnitText(unitText, other->reported, kUsersNotReadRest)
                                               : UserDownloadFailedText);
            else if (!outcome.diskFull.isEmpty())
                platform::ui::warn(UserDownloadDiskFullText.arg(outcome.diskFull));
            else if (!outcome.downloaded)
                platform::ui::warn(UserDownloadFailedText);
            else if (mode == 0 && outcome.count == 0)
                platform::ui::info(NoNewUsersText.arg(outcome.usersSince.toString(QStringLiteral("yyyy-MM-dd"))));
        });
        QApplication::processEvents();
        modDevice_30_1::CloseTerminal();
        return stop;
    };
    if (!download(admins, 1, unit))
        download(users, 0, unit);
}

} // namespace

frmLDataLoad::frmLDataLoad(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLDataLoad"));
    setWindowTitle(QStringLiteral("사원정보 읽기"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Label7 = new QLabel(QStringLiteral("- 최근 관리자 정보 읽는 중.."), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    pB1 = bar(this, "pB1");
    Label1 = new QLabel(QStringLiteral("- 최근 사용자 정보 읽는 중.."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    pB2 = bar(this, "pB2");
    auto *layout = new QGridLayout(this);
    layout->addWidget(Label7, 0, 0);
    layout->addWidget(pB1, 1, 0);
    layout->addWidget(Label1, 2, 0);
    layout->addWidget(pB2, 3, 0);
    resize(474, 113);

    m_family = desk::menus::terminalFamily(modMain::DeviceCode);
    if (m_family == 50)
        modError::Trap([] { modDevice_50_1::CreateServerObjects(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        GetProcess();
        close();
    });
    Timer1->start();
}

frmLDataLoad::~frmLDataLoad()
{
    if (m_family == 50)
        modDevice_50_1::ReleaseServerObjects();
}

void frmLDataLoad::GetProcess()
{
    int added = 0;
    const auto reportFailure = [](const std::exception &e) { modError::ShowError(e); };
    const auto progressOf = [&](QProgressBar *b) {
        modTransper_Att::ImportProgress progress;
        progress.setTotal = [b](int total) {
            b->setRange(0, std::max(1, total));
            b->setValue(0);
        };
        progress.setDone = [b](int) { step(b); };
        progress.saveFailed = reportFailure;
        progress.administratorAdded = [&added] { ++added; };
        return progress;
    };

    if (m_family == 71) {
        QStringList withoutNumber;
        auto admins = progressOf(pB1);
        auto users = progressOf(pB2);
        admins.noNumber = users.noNumber = [&](const QString &name) { withoutNumber << name; };
        // An outside failure is told in the program's words; the passes after it still run.
        const auto outsideFailed = [](const std::exception &) { platform::ui::error(modTransper_Att::RefreshFailedText); };
        modError::Trap([&] { modTransper_Att::LoadFromTerminalDb(admins, users, outsideFailed); });
        if (!withoutNumber.isEmpty())
            platform::ui::info(modTransper_Att::NoNumberText(withoutNumber));
    } else if (m_family == 30) {
        loadFromModel30(pB1, pB2, added);
    } else if (m_family == 50) {
        if (!modDevice_50_1::ConnectServer(modDevice_50_1::ServerWork::Users)) {
            desk::mainwin::EnableConnectItem();
            return;
        }
        modError::Trap([&] {
            modDevice_50_1::UserProgress progress;
            progress.setAdminMaximum = [this](int maximum) { pB1->setRange(0, maximum); pB1->setValue(0); };
            progress.setUserMaximum = [this](int maximum) { pB2->setRange(0, maximum); pB2->setValue(0); };
            progress.adminDone = [this] { step(pB1); };
            progress.userDone = [this] { step(pB2); };
            progress.administratorAdded = [&added] { ++added; };
            const QString refusal = modDevice_50_1::LoadServerUsers(progress, 1);
            if (!refusal.isEmpty())
                platform::ui::info(refusal);
        });
    }
    if (added > 0)
        platform::ui::info(modTransper_Att::AddedAdministratorsText(added));
}
