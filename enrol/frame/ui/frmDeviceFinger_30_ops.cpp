// The export, import and delete of the model-30 window.
#include "enrol/frame/ui/frmDeviceFinger_30.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "enrol/frame/ui/term30ui.h"
#include "platform/settings/settings.h"
#include "core/modUtil.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>

// Sets the done counter back to 0 and shows how many rows are ticked. With needsTicks, fewer than
// one checked row ends the operation before the question is asked; import passes false, so its
// ticked stays 0 and the answer alone decides. The link is not opened here: each caller does that
// with OpenTerminal once this has returned true.
bool frmDeviceFinger_30::StartOperation(QComboBox *combo, const QString &question, bool needsTicks, int &ticked)
{
    lblCount1->setText(QStringLiteral("0"));
    lblCount2->setText(QString::number(term30ui::CountTicked(fpSpread1)));
    ticked = 0;
    if (needsTicks) {
        ticked = modTransper_Att::CountCheckedRows(fpSpread1, 1, cmbSearch1, windowTitle());
        if (ticked < 1)
            return false;
    }
    return modError::AskYesNo(combo->currentText() + question, 2);
}

// Turns the ticked rows into Person records before OpenTerminal is called, so a row that
// TickedPersons turns down ends the export before any person has been sent.
void frmDeviceFinger_30::cmdOutTool_Click()
{
    int ticked = 0;
    if (!StartOperation(cmbOutTool, QStringLiteral(" 내용을 서버->단말기로 내보내기 하시겠습니까? "), true, ticked))
        return;
    std::vector<modDevice30::Person> persons;
    if (!term30ui::TickedPersons(fpSpread1, 2, 7, 8, 9, persons, windowTitle()))
        return;
    if (!term30ui::OpenTerminal(true))
        return;
    // Needs a name: an unnamed temporary would be destroyed at once, while this one lives until
    // the function returns and so spans the loop and the recount after it.
    const modDevice30::LinkGuard guard;
    SetBusy(true);
    PlaceProgress(cmbOutTool, ticked);
    // Read once, because processEvents runs inside the loop and the whole batch has to go to the
    // same target.
    const int target = cmbOutTool->currentIndex();
    // The running totals start from the figures shown in column 3 of fpSpread2, users in row 1 and
    // administrators in row 2. Only an accepted person raises one of them: from 50 and 2, an
    // accepted person of kind 1 gives 50 and 3.
    int users = int(modUtil::RoundToDecimals(fpSpread2->text(3, 1), 0));
    int masters = int(modUtil::RoundToDecimals(fpSpread2->text(3, 2), 0));
    int done = 0, skipped = 0, failed = 0;
    QStringList notes;
    modError::Trap([&] {
        for (const auto &person : persons) {
            QApplication::processEvents();
            const modDevice30::Sent sent = modDevice30::SendUsersToTerminal(person, target, users, masters);
            if (sent == modDevice30::Sent::NoLink) {
                term30ui::WarnNoLink(windowTitle());
                break;
            }
            // The bar moves for skipped and failed persons too, while lblCount1 counts accepted
            // ones only: with 7 accepted, 2 skipped and 1 failed it takes ten steps and the label
            // reads 7.
            pB1->setValue(qMin(pB1->value() + 1, pB1->maximum()));
            if (sent == modDevice30::Sent::Done) {
                lblCount1->setText(QString::number(++done));
                (person.kind == 1 ? masters : users) += 1;
            } else if (sent == modDevice30::Sent::Skipped) {
                ++skipped;
            } else {
                ++failed;
                notes << QStringLiteral("%1: 단말기가 받지 않았습니다.").arg(person.id);
            }
        }
    });
    pB1->hide();
    if (done > 0)
        GetUserCount_300();
    SetBusy(false);
    term30ui::ReportBatch(QStringLiteral("내보내기"), ticked, done, skipped, failed, windowTitle(), notes);
}

// Builds a list of kind and number from the ticked rows, then deletes entry by entry. Every ticked
// row must parse before the terminal is opened.
void frmDeviceFinger_30::cmdDelete_Click()
{
    int ticked = 0;
    if (!StartOperation(cmbDelete, QStringLiteral(" 내용을 단말기에서 삭제 하시겠습니까? "), true, ticked))
        return;
    std::vector<std::pair<int, std::int32_t>> rows;
    QStringList bad;
    for (int row = 1; row <= fpSpread1->maxRows(); ++row) {
        if (fpSpread1->text(1, row) != QLatin1String("1"))
            continue;
        modDevice30::Person p;
        QString reason;
        // Only the number in column 2 matters for a delete, so the other fields go in blank. The
        // kind comes from column 7: any text there means administrator (1), an empty cell means
        // user (0).
        if (modDevice30::ParsePerson(fpSpread1->text(2, row), QString(), QString(), 0, p, &reason))
            rows.emplace_back(fpSpread1->text(7, row).isEmpty() ? 0 : 1, p.id);
        else
            bad << reason;
    }
    // One unreadable row cancels the whole delete, including the rows that parsed. At most ten
    // reasons are listed, so 12 bad rows show the first 10.
    if (!bad.isEmpty()) {
        platform::ui::prompter().message(bad.mid(0, 10).join(QLatin1Char('\n')), platform::ui::MessageIcon::Information,
                                         windowTitle());
        return;
    }
    if (!term30ui::OpenTerminal(true))
        return;
    const modDevice30::LinkGuard guard;
    SetBusy(true);
    PlaceProgress(cmbDelete, ticked);
    const bool wholeEntry = cmbDelete->currentIndex() == 1;
    int done = 0, failed = 0;
    QStringList notes;
    modError::Trap([&] {
        for (const auto &[kind, id] : rows) {
            QApplication::processEvents();
            const auto removed = wholeEntry ? modDevice30::DeleteUserEntry(kind, id)
                                            : modDevice30::DeleteFingerprint(kind, id);
            if (removed == modDevice30::Removed::NoLink) {
                term30ui::WarnNoLink(windowTitle());
                // Deleting a fingerprint involves registering the person on the terminal again, so
                // a link lost in between leaves it unknown whether the person is still there.
                // Deleting a whole entry has no such second step to report.
                if (!wholeEntry)
                    notes << QStringLiteral("%1: 연결이 끊겨 단말기에 다시 등록되었는지 확인할 수 없습니다.").arg(id);
                break;
            }
            pB1->setValue(qMin(pB1->value() + 1, pB1->maximum()));
            if (removed == modDevice30::Removed::Refused) {
                ++failed;
                notes << (wholeEntry ? QStringLiteral("%1: 단말기가 관리자 삭제를 받지 않았습니다.").arg(id)
                                     : QStringLiteral("%1: 지문 삭제 후 단말기에 다시 등록하지 못했습니다. 사원정보를 다시 내보내십시오.").arg(id));
                continue;
            }
            lblCount1->setText(QString::number(++done));
        }
    });
    pB1->hide();
    if (done > 0)
        GetUserCount_300();
    SetBusy(false);
    // Notes without a failure can only come from a link lost during a fingerprint delete, since
    // every refusal adds to failed as well as to notes.
    if (!notes.isEmpty() && failed == 0)
        platform::ui::prompter().message(notes.join(QLatin1Char('\n')), platform::ui::MessageIcon::Warning, windowTitle());
    term30ui::ReportBatch(QStringLiteral("삭제하기"), ticked, done, 0, failed, windowTitle(), notes);
}

// Fetches from the terminal to the server, independent of the ticked rows. The outcome is judged
// in a fixed order: another terminal, lost link, no list received, persons not stored, and success
// only when none of these applies.
void frmDeviceFinger_30::cmdInsTool_Click()
{
    int ticked = 0;
    if (!StartOperation(cmbInsTool, QStringLiteral(" 내용을 단말기->서버로 가져오기 하시겠습니까? "), false, ticked))
        return;
    if (modMain::DeviceCode.left(2) != QLatin1String("30")) {
        // The model code 71 keeps its users in the outside database; there is nothing to fetch here.
        platform::ui::prompter().message(QStringLiteral("이 단말기 모델은 단말기에서 가져올 정보가 없습니다. 가져온 내용이 없습니다. "),
                                         platform::ui::MessageIcon::Information, windowTitle());
        return;
    }
    if (!term30ui::OpenTerminal(true))
        return;
    const modDevice30::LinkGuard guard;
    SetBusy(true);
    // Read before the download because it both names the date setting and tells
    // DownloadWithProgress which terminal is expected.
    const QString unit = modDevice30::GetUnitId();
    QApplication::processEvents();
    // The import reads everyone of the terminal; another terminal answering keeps the date it had.
    const platform::settings::UserStore store(QStringLiteral("Horalux"));
    const QString userDateKey = modDevice30::UserInfoKey(unit);
    // Kept so that the setting can be put back if a different terminal turns out to have answered.
    const QString userDate = store.value(userDateKey);
    // Moves the date back ten years, and has to be written before the download starts. Run on 29
    // February, addMonths gives 28 February.
    store.setValue(userDateKey, QDate::currentDate().addMonths(-120).toString(QStringLiteral("yyyy-MM-dd")));
    modDevice30::ImportSummary summary;
    const bool ran = modError::Trap([&] { summary = term30ui::DownloadWithProgress(cmbInsTool->currentIndex(), unit, pB1); });
    pB1->hide();
    SetBusy(false);
    // After a trapped error summary may still be default-built, so nothing below may be read from
    // it.
    if (!ran)
        return;
    if (const auto &other = summary.otherUnit) {
        // An empty value is treated as no setting at all: the key is removed again instead of
        // being left behind with an empty text.
        if (userDate.isEmpty())
            store.remove(userDateKey);
        else
            store.setValue(userDateKey, userDate);
        // Without a successful read there is no reported number to name in the message, so this
        // case is shown as a missing link.
        if (other->read)
            platform::ui::prompter().message(
                modDevice30::OtherUnitUsersText(unit, other->reported, QString(), QStringLiteral("가져오기")),
                platform::ui::MessageIcon::Warning, windowTitle());
        else
            term30ui::WarnNoLink(windowTitle());
        return;
    }
    if (summary.linkLost) {
        term30ui::WarnNoLink(windowTitle());
        return;
    }
    if (!summary.downloaded) {
        platform::ui::prompter().message(QStringLiteral("단말기에서 목록을 받지 못했습니다. 다시 시도 하십시오."),
                                         platform::ui::MessageIcon::Warning, windowTitle());
        return;
    }
    // Part of the list may be stored even so: of 50 persons with 2 failures, the message gives 50,
    // the stored count and 2.
    if (summary.failed > 0) {
        platform::ui::prompter().message(QStringLiteral("%1 가져오기: %2명 중 %3명 저장, %4명 실패")
                                             .arg(cmbInsTool->currentText().trimmed())
                                             .arg(summary.count)
                                             .arg(summary.stored)
                                             .arg(summary.failed),
                                         platform::ui::MessageIcon::Warning, windowTitle());
        return;
    }
    platform::ui::prompter().message(cmbInsTool->currentText() + QStringLiteral(" 가져오기가 정상적으로 처리 되었습니다. "),
                                     platform::ui::MessageIcon::Information, windowTitle());
}
