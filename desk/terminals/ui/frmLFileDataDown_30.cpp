/*
 * Shows the state of the model-30 terminal above the date range and downloads its logs. The
 * constructor builds the labels and the number field, then load opens the link, fills them in,
 * suggests the dates and closes the link again. The number in txtID drives the rest: the start
 * date, the kind check and the download itself read it from there. When a download is refused
 * because another unit answered, load runs again so that the window describes the terminal now
 * connected.
 */
#include "desk/terminals/ui/frmLFileDataDown_30.h"

#include "core/modError.h"
#include "core/ui/modError.h"
#include "terminals/modDevice_30_1.h"
#include "desk/terminals/ui/frmLDeviceSet_30.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmLFileDataDown_30::frmLFileDataDown_30(QWidget *parent)
    : frmLFileDataDown(Options::model30(), parent)
{
    setObjectName(QStringLiteral("frmLFileDataDown_30"));
    buildFamilyArea();
    // Comes after buildFamilyArea, because load writes into the labels and the number field
    // created there.
    load();
}

void frmLFileDataDown_30::buildFamilyArea()
{
    lblVer1 = new QLabel(this);
    lblVer1->setObjectName(QStringLiteral("lblVer1"));
    lblVer2 = new QLabel(QStringLiteral("2. 단말기 버젼 : "), this);
    lblVer2->setObjectName(QStringLiteral("lblVer2"));
    lblVer3 = new QLabel(QStringLiteral("3. 장비연결 상태 : "), this);
    lblVer3->setObjectName(QStringLiteral("lblVer3"));
    txtID = new QLineEdit(this);
    txtID->setObjectName(QStringLiteral("txtID"));
    // The number is never typed: it comes from the connected terminal or from the numbering
    // window.
    txtID->setReadOnly(true);
    txtID->setStyleSheet(QStringLiteral("QLineEdit { background-color: #FFFFE0; }"));
    txtID->setMaximumWidth(120);
    cmdDeviceSet = new QPushButton(QStringLiteral("장비설정.."), this);
    cmdDeviceSet->setObjectName(QStringLiteral("cmdDeviceSet"));
    connect(cmdDeviceSet, &QPushButton::clicked, this, [this] { openNumbering(); });

    auto *grid = new QGridLayout;
    grid->addWidget(lblVer1, 0, 0, 1, 3);
    grid->addWidget(lblVer2, 1, 0, 1, 3);
    grid->addWidget(lblVer3, 2, 0, 1, 3);
    grid->addWidget(platform::ui::captionFor(txtID, QStringLiteral("장비번호:"), this), 3, 0);
    grid->addWidget(txtID, 3, 1);
    grid->addWidget(cmdDeviceSet, 3, 2, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    familyArea()->addLayout(grid);
}

void frmLFileDataDown_30::load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        lblVer1->setText(QStringLiteral("1. 프로그램 버젼 : ") + modError::ProgramVersion());
        if (modDevice_30_1::OpenTerminal()) {
            txtID->setText(modDevice_30_1::GetUnitId());
            lblVer2->setText(QStringLiteral("2. 단말기 버젼 : ") + modDevice_30_1::FirmwareVersionText());
            lblVer3->setText(QStringLiteral("3. 장비연결 상태 : 단말기 정상..."));
            modDevice_30_1::CloseTerminal();
            // Reads the number back from txtID, so the field has to be filled before the start
            // date is asked for.
            dtInsDate->setDate(modDevice_30_1::GetLastLogDate(txtID->text()));
            dtEndDate->setDate(QDate::currentDate());
        } else {
            lblVer2->setText(QStringLiteral("2. 단말기 버젼 : "));
            lblVer3->setText(QStringLiteral("3. 장비연결 상태 : 단말기 끊김..."));
            // Without a link there is nothing to download from; saving a number in the numbering
            // window enables the button again.
            cmdSave->setEnabled(false);
        }
    } catch (const std::exception &e) {
        // The exception may have come between opening and closing, so the link is closed here
        // before the message is shown.
        modDevice_30_1::CloseTerminal();
        platform::ui::info(QString::fromUtf8(e.what()));
    }
    QApplication::restoreOverrideCursor();
}

void frmLFileDataDown_30::openNumbering()
{
    frmLDeviceSet_30 numbering(mode(), this);
    // The numbering window reports through this signal while exec runs; it lives on the stack, so
    // the connection ends with it.
    connect(&numbering, &frmLDeviceSet_30::numberSaved, this, [this](qint64 number) {
        txtID->setText(QString::number(number));
        cmdSave->setEnabled(true);
    });
    numbering.exec();
}

bool frmLFileDataDown_30::checkBeforeAsking()
{
    // The checks run from the window outwards: first a number must be present, then the base class
    // checks its own conditions, and only then is the number compared with the window's mode.
    if (txtID->text().trimmed().isEmpty()) {
        notice(QStringLiteral("단말기 번호가 없는 장비 입니다. 장비번호를 설정 하십시오. "));
        return false;
    }
    if (!frmLFileDataDown::checkBeforeAsking())
        return false;
    QString refusal;
    // A false from Trap stops the download too; an empty refusal after a true one means that the
    // terminal fits the mode.
    if (!modError::Trap([&] { refusal = modDevice_30_1::KindRefusal(txtID->text(), mode()); }))
        return false;
    if (!refusal.isEmpty()) {
        notice(refusal);
        return false;
    }
    return true;
}

qint64 frmLFileDataDown_30::download()
{
    const auto result =
        modDevice_30_1::DownloadTimeLogs(*this, txtID->text().trimmed(), mode(), dtInsDate->date(), dtEndDate->date());
    if (!result.refusal.isEmpty()) {
        // Another terminal on the cable: the window shows that one, with its own start date and
        // kind check, before anything is fetched from it.
        if (result.otherUnit)
            load();
        // The state shown is the one the last exchange met: no longer the terminal found at load.
        if (result.linkFailed)
            lblVer3->setText(QStringLiteral("3. 장비연결 상태 : 단말기 끊김..."));
        // Reported after load and the label change, so the window already shows the new state when
        // the download ends with this reason.
        reportFailure(result.refusal);
        return 0;
    }
    lblVer3->setText(QStringLiteral("3. 장비연결 상태 : 단말기 정상..."));
    // Skipped records are told only in the note: with 120 stored, 100 of them fresh, and 3
    // skipped, the window gets 120, 100 and a note naming 3.
    reportFetched({result.stored, result.fresh,
                   result.skipped > 0
                       ? QStringLiteral("일시가 올바르지 않은 기록 %1건은 저장하지 않았습니다.").arg(result.skipped)
                       : QString()});
    return result.stored;
}
