/*
 * Shows the program's title, version and terminal model in a fixed-size dialog and can start a
 * system-information tool. The constructor creates the widgets, wires the two buttons and gives
 * Launch a default when nothing has set it. The system-information button runs StartSysInfo, which
 * gets a path from FindSysInfo and passes it to Launch. FindSysInfo tries the names from
 * SysInfoPrograms and returns an empty string when none is found. Launch is static, so a
 * replacement applies to every instance.
 */
#include "desk/frame/ui/frmAbout.h"

#include "core/modInitSetting.h"
#include "core/modError.h"
#include "core/modMain.h"
#include "platform/settings/settings.h"
#include "platform/ui/prompter.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("프로그램 정보"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Filled only while empty, so a replacement set before the dialog is built stays in place.
    // StartSysInfo calls Launch without testing it, and calling an empty std::function throws.
    if (!Launch)
        Launch = [](const QString &program) { return QProcess::startDetached(program, {}); };

    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop);

    lblTitle = new QLabel(platform::ui::messageTitle(), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont big = lblTitle->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    lblTitle->setFont(big);
    const QString lines[] = {
        QStringLiteral("지문인식 근태관리(Veltoris)"),
        QString(),
        QStringLiteral("프로그램 : 근무기록 관리 실행파일"),
        QStringLiteral("단말기명 : ") + modInitSetting::TerminalModelName(),
    };
    QString description;
    for (const QString &line : lines)
        description += line + QStringLiteral("\r\n");
    lblDescription = new QLabel(description, this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblVersion = new QLabel(QStringLiteral("버전 ") + modError::ProgramVersion(), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblDisclaimer = new QLabel(QString(), this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));

    cmdOK = new QPushButton(QStringLiteral("확인"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("시스템 정보(&S)..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // An auto-default button takes over Enter when it has the focus. With that off here, cmdOK
    // stays the dialog's default button.
    cmdSysInfo->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);

    auto *text = new QVBoxLayout;
    text->addWidget(lblTitle);
    text->addWidget(lblVersion);
    text->addWidget(lblDescription);
    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(text, 1);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto *bottom = new QGridLayout;
    // The label spans both rows while the buttons stack beside it. Column 0 takes the spare width,
    // which keeps the buttons at the right edge.
    bottom->addWidget(lblDisclaimer, 0, 0, 2, 1);
    bottom->addWidget(cmdOK, 0, 1);
    bottom->addWidget(cmdSysInfo, 1, 1);
    bottom->setColumnStretch(0, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(rule);
    layout->addLayout(bottom);
    setMinimumWidth(420);
}

const QStringList &frmAbout::SysInfoPrograms()
{
    static const QStringList programs{QStringLiteral("hardinfo"), QStringLiteral("gnome-system-monitor")};
    return programs;
}

QString frmAbout::FindSysInfo()
{
    const QString folder = platform::settings::programFolder();
    // The program folder is tried for all names before PATH is searched. A gnome-system-monitor in
    // that folder therefore wins over a hardinfo that is only on PATH.
    for (const QString &name : SysInfoPrograms()) {
        const QFileInfo local(folder + QLatin1Char('/') + name);
        if (local.isFile() && local.isExecutable())
            return local.absoluteFilePath();
    }
    for (const QString &name : SysInfoPrograms()) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

void frmAbout::StartSysInfo()
{
    const QString program = FindSysInfo();
    // The empty test comes first, so Launch is never called without a path. Both failures end in
    // the message below, but only an empty path adds the line saying that no such program is
    // installed.
    if (!program.isEmpty() && Launch(program))
        return;
    platform::ui::info(program.isEmpty() ? QStringLiteral("지금은 시스템 정보를 사용할 수 없습니다.\n시스템 정보 프로그램이 설치되어 있지 않습니다.")
                                         : QStringLiteral("지금은 시스템 정보를 사용할 수 없습니다."));
}
