/*
 * Lets the user write work records for a range of dates to text files and manage the files already
 * in the export folder. The constructor builds the controls, then fills them from the settings
 * file and lists the folder through GetData. The handlers share three things: m_folder, which must
 * end in a slash because paths are made by plain joining; the layout controls, read by
 * layoutFromControls; and the grid, whose column 2 holds the full path that deleting and opening
 * use. Choosing a folder, exporting and deleting each end by reading the folder again.
 */
#include "desk/printing/ui/frmLFileCreate.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "desk/printing/ui/printing.h"
#include "platform/files/privatefiles.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/ui/tickcolumn.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using namespace desk::printing;

namespace {

const QString kCaption = QStringLiteral("일자별 파일저장");

// One chooser for the whole program, kept inside the function so that it exists by the time of the
// first call. It starts empty, and FileDown then uses the ordinary save dialog.
frmLFileCreate::FolderChooser &folderChooser()
{
    static frmLFileCreate::FolderChooser chooser;
    return chooser;
}

// Size in thousands of bytes, rounded up so that a small file does not read as 0: 1 and 1000 bytes
// give "1 K", 1001 bytes give "2 K". Dividing before adding the extra one avoids overflow near the
// top of qint64. The English locale puts commas between groups, as in "1,235 K" for 1234567 bytes.
QString sizeText(qint64 bytes)
{
    const qint64 thousands = bytes / 1000 + (bytes % 1000 != 0 ? 1 : 0);
    return QLocale(QLocale::English).toString(thousands) + QStringLiteral(" K");
}

QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QComboBox *list(QWidget *parent, const QString &name, const QStringList &items, bool editable = false)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setEditable(editable);
    return c;
}

void info(const QString &text, const QString &title)
{
    platform::ui::prompter().message(text, platform::ui::MessageIcon::Information, title);
}

} // namespace

// Swaps in another chooser and hands back the previous one, so that a caller can restore it
// afterwards. An empty chooser brings back the save dialog.
frmLFileCreate::FolderChooser frmLFileCreate::setFolderChooser(FolderChooser chooser)
{
    FolderChooser previous = std::move(folderChooser());
    folderChooser() = std::move(chooser);
    return previous;
}

frmLFileCreate::frmLFileCreate(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLFileCreate"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The controls must exist before setUp, which fills them and reads the folder into the grid.
    buildControls();
    setUp();
}

void frmLFileCreate::buildControls()
{
    txtBackUp = new QLineEdit(this);
    txtBackUp->setObjectName(QStringLiteral("txtBackUp"));
    txtBackUp->setReadOnly(true);
    QPalette yellow = txtBackUp->palette();
    yellow.setColor(QPalette::Base, QColor(255, 255, 192));
    txtBackUp->setPalette(yellow);
    cmdBackup = new QPushButton(QStringLiteral("설정.."), this);
    cmdBackup->setObjectName(QStringLiteral("cmdBackup"));
    fpSpread1 = new platform::ui::Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setMinimumSize(560, 330);

    chkAll = new QCheckBox(QStringLiteral("전체선택"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    cmdDel = new QPushButton(QStringLiteral("삭제(&D)"), this);
    cmdDel->setObjectName(QStringLiteral("cmdDel"));
    // Stays off until GetData has put at least one row in the list.
    cmdDel->setEnabled(false);
    cmdSet = new QPushButton(QStringLiteral("형식설정.."), this);
    cmdSet->setObjectName(QStringLiteral("cmdSet"));
    cmdSave = new QPushButton(QStringLiteral("저장(&S)"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    emdExt = new QPushButton(QStringLiteral("닫기(X)"), this);
    emdExt->setObjectName(QStringLiteral("emdExt"));

    cmbSearch = list(this, QStringLiteral("cmbSearch"), {QStringLiteral("TXT"), QStringLiteral("DAT")});
    dtInsDate = platform::ui::newDateBox(this, QStringLiteral("dtInsDate"));
    dtEndDate = platform::ui::newDateBox(this, QStringLiteral("dtEndDate"));
    cmbSearch3[0] = list(this, QStringLiteral("cmbSearch3_0"), {QStringLiteral("일일별 저장"), QStringLiteral("기간별 저장")});
    cmbSearch3[1] = list(this, QStringLiteral("cmbSearch3_1"), {QStringLiteral("근무기록관리"), QStringLiteral("인증기록관리")});
    const QStringList kinds = {QStringLiteral("사원번호"), QStringLiteral("기록구분"), QStringLiteral("기록일자"),
                               QStringLiteral("기록시간"), QStringLiteral("자리공백"), QStringLiteral("임의코드")};
    // The blank entry comes first, so that a slot can go without a width and so that index and
    // width agree: index 7 is "07".
    QStringList widths = {QString()};
    for (int i = 1; i <= 13; ++i)
        widths << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 0; i < 7; ++i) {
        cmbSearch1[std::size_t(i)] = list(this, QStringLiteral("cmbSearch1_%1").arg(i), kinds);
        // The width list is editable, so a width beyond 13 can be typed. Slot i of both arrays
        // belongs to fields[i] of the layout.
        cmbSearch2[std::size_t(i)] = list(this, QStringLiteral("cmbSearch2_%1").arg(i), widths, true);
    }

    // The list and its folder on the left, the settings on the right, the buttons below.
    auto *left = new QVBoxLayout;
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(caption(QStringLiteral("저장경로:"), txtBackUp, this));
    folderRow->addWidget(txtBackUp, 1);
    folderRow->addWidget(cmdBackup);
    left->addLayout(folderRow);
    left->addWidget(fpSpread1, 1);

    auto *right = new QGridLayout;
    auto *note = new QLabel(QStringLiteral("※ 임의코드외의 값은 자리수를 입력하십시오."), this);
    note->setStyleSheet(QStringLiteral("color: blue"));
    right->addWidget(note, 0, 0, 1, 4);
    right->addWidget(caption(QStringLiteral("확장자명:"), cmbSearch, this), 1, 0);
    right->addWidget(cmbSearch, 1, 1);
    right->addWidget(caption(QStringLiteral("근무기간:"), dtInsDate, this), 2, 0);
    right->addWidget(dtInsDate, 2, 1);
    platform::ui::nameRange(dtInsDate, dtEndDate, QStringLiteral("근무기간"));
    right->addWidget(new QLabel(QStringLiteral(">>"), this), 2, 2);
    right->addWidget(dtEndDate, 2, 3);
    right->addWidget(caption(QStringLiteral("근무구분:"), cmbSearch3[0], this), 3, 0);
    right->addWidget(cmbSearch3[0], 3, 1);
    right->addWidget(new QLabel(QStringLiteral(">>"), this), 3, 2);
    right->addWidget(cmbSearch3[1], 3, 3);
    for (int i = 0; i < 7; ++i) {
        if (i == 0)
            right->addWidget(caption(QStringLiteral("파일구분:"), cmbSearch1[0], this), 4, 0);
        right->addWidget(cmbSearch1[std::size_t(i)], 4 + i, 1);
        right->addWidget(new QLabel(QStringLiteral(">>"), this), 4 + i, 2);
        right->addWidget(cmbSearch2[std::size_t(i)], 4 + i, 3);
    }
    // The seven slots take rows 4 to 10, so row 11 is empty and takes up the spare height, which
    // keeps the settings together at the top.
    right->setRowStretch(11, 1);

    auto *top = new QHBoxLayout;
    top->addLayout(left, 3);
    top->addLayout(right, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkAll);
    buttons->addStretch(1);
    for (QPushButton *b : {cmdDel, cmdSet, cmdSave, emdExt})
        buttons->addWidget(b);
    auto *root = new QVBoxLayout(this);
    root->addLayout(top, 1);
    root->addLayout(buttons);

    connect(cmdBackup, &QPushButton::clicked, this, &frmLFileCreate::FileDown);
    connect(cmdSet, &QPushButton::clicked, this, &frmLFileCreate::cmdSet_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmLFileCreate::cmdSave_Click);
    connect(cmdDel, &QPushButton::clicked, this, &frmLFileCreate::cmdDel_Click);
    connect(emdExt, &QPushButton::clicked, this, &QDialog::reject);
    // A new start date moves the end date to the date LastDayOfMonth gives for it, so a different
    // end date has to be picked after the start date.
    connect(dtInsDate, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        dtEndDate->setDate(modError::ParseDate(modError::LastDayOfMonth(modError::DateText(d))));
    });
    platform::ui::installTickColumn(fpSpread1, chkAll, {.clickColumns = {1}});
    connect(fpSpread1, &platform::ui::Grid::doubleClickedAt, this, &frmLFileCreate::cellDoubleClicked);
    platform::ui::readOnlyUntilFocused(fpSpread1);
}

void frmLFileCreate::setUp()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const platform::settings::IniFile ini;
    m_folder = exportFolder(ini);
    txtBackUp->setText(m_folder);
    // modMain::Today is text; when it does not parse as a date, the computer's own date is used.
    QDate today = modError::ParseDate(modMain::Today);
    if (!today.isValid())
        today = QDate::currentDate();
    // The block keeps the dateChanged handler from running here. The end date is set to the same
    // day just below, so the window opens on a range of one day.
    dtInsDate->blockSignals(true);
    dtInsDate->setDate(today);
    dtInsDate->blockSignals(false);
    dtEndDate->setDate(today);
    putLayout(loadExportLayout(ini, modMain::UserId));

    // Column 0 is the row heading, 1 the tick, 2 the path, 3 the size and 4 the time of the last
    // change; column 5 has no width. GetData and cmdDel_Click rely on these numbers.
    modSpread::InitListGrid(fpSpread1,
                            {QStringLiteral(" "), QStringLiteral("CK"), QStringLiteral("백업이름"), QStringLiteral("파일크기"),
                             QStringLiteral("수정일자"), QStringLiteral(" ")},
                            {3, 3, 38.5, 7.5, 19.5, 0}, 5);
    fpSpread1->setColType(1, platform::ui::CellType::Check);
    fpSpread1->setColAlignment(1, Qt::AlignCenter);
    fpSpread1->setColAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
    fpSpread1->setColAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    fpSpread1->setColAlignment(4, Qt::AlignCenter);
    fpSpread1->setOperationMode(platform::ui::OperationMode::ReadOnly);
    GetData();
    QApplication::restoreOverrideCursor();
}

void frmLFileCreate::putLayout(const ExportLayout &layout)
{
    // A stored choice that is no entry of its list falls back to the first entry (or, for a
    // slot, to no kind) instead of leaving the window half set up.
    const auto choose = [](QComboBox *c, int index, int fallback) {
        // -1 means nothing chosen and is accepted as it stands. With the six kinds, a stored 6 or
        // -2 is out of range and becomes the fallback.
        c->setCurrentIndex(index >= -1 && index < c->count() ? index : fallback);
    };
    choose(cmbSearch, layout.extension, 0);
    for (int i = 0; i < 7; ++i) {
        choose(cmbSearch1[std::size_t(i)], layout.fields[std::size_t(i)].kind, -1);
        // An editable box takes text that is not in its list, so a typed width comes back as it
        // was stored.
        cmbSearch2[std::size_t(i)]->setCurrentText(layout.fields[std::size_t(i)].text);
    }
    choose(cmbSearch3[0], layout.grouping, 0);
    choose(cmbSearch3[1], layout.recordKind, 0);
}

// Reads the controls as they are, saved or not, so an export run uses what the window shows. A
// slot without a kind gives kind -1, a value putLayout accepts.
ExportLayout frmLFileCreate::layoutFromControls() const
{
    ExportLayout l;
    l.extension = cmbSearch->currentIndex();
    l.grouping = cmbSearch3[0]->currentIndex();
    l.recordKind = cmbSearch3[1]->currentIndex();
    for (int i = 0; i < 7; ++i)
        l.fields[std::size_t(i)] = {cmbSearch1[std::size_t(i)]->currentIndex(), cmbSearch2[std::size_t(i)]->currentText()};
    return l;
}

// Empties the grid first and then adds a row for each file that qualifies, so ticks do not survive
// a reload. Hidden files are included, and the rows come in no sorted order.
void frmLFileCreate::GetData()
{
    platform::files::makePrivateFolder(m_folder);
    fpSpread1->setMaxRows(0);
    chkAll->setChecked(false);
    const QFileInfoList entries = QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo &file : entries) {
        // Compares the last three characters without regard to case: "a.txt" and "b.Dat" are
        // listed, "c.csv" is passed over.
        const QString ending = file.fileName().right(3).toUpper();
        if (ending != QStringLiteral("TXT") && ending != QStringLiteral("DAT"))
            continue;
        const int row = fpSpread1->maxRows() + 1;
        fpSpread1->setMaxRows(row);
        // The cell is more than a display: cmdDel_Click and cellDoubleClicked take the path of the
        // file from it.
        fpSpread1->setText(2, row, m_folder + file.fileName());
        fpSpread1->setText(3, row, sizeText(file.size()));
        fpSpread1->setText(4, row, file.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        fpSpread1->setRowHeight(row, fpSpread1->rowHeight(0));
        platform::ui::setTicked(fpSpread1, row, false);
    }
    cmdDel->setEnabled(fpSpread1->maxRows() > 0);
}

void frmLFileCreate::FileDown()
{
    // Ten digits for year, month, day and hour, then the chosen extension, as a name in the
    // current folder.
    const QString proposed = m_folder + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHH"))
        + QLatin1Char('.') + cmbSearch->currentText();
    QString chosen;
    if (folderChooser()) {
        chosen = folderChooser()(this, proposed);
    } else {
        chosen = QFileDialog::getSaveFileName(this, QStringLiteral("저장하기"), proposed,
                                              QStringLiteral("모든 파일 (*.*);;문서 파일 (*.txt)"));
    }
    // Cancelled: folder, settings and list stay as they are.
    if (chosen.isEmpty())
        return;
    // Only the folder of the chosen file counts; its name is dropped. "/out/a.TXT" gives "/out/",
    // with the slash added because absolutePath leaves it off.
    m_folder = QFileInfo(chosen).absolutePath() + QLatin1Char('/');
    const platform::settings::IniFile ini;
    // A failed write is reported, but the new folder still holds for as long as this window lives.
    if (!setExportFolder(ini, m_folder))
        modError::ShowError(platform::settings::WriteError(ini.path(), ini.failure()));
    txtBackUp->setText(m_folder);
    GetData();
}

void frmLFileCreate::cmdSet_Click()
{
    const platform::settings::IniFile ini;
    if (!saveExportLayout(ini, layoutFromControls()))
        modError::ShowError(platform::settings::WriteError(ini.path(), ini.failure()));
}

void frmLFileCreate::cmdSave_Click()
{
    // If the date boxes cannot be read, nothing is asked and nothing is written.
    if (!platform::ui::readDateBoxes({dtInsDate, dtEndDate}))
        return;
    if (!modError::AskYesNo(QStringLiteral("선택한 기간의 근무기록을 파일로 저장 하시겠습니까? "), 1))
        return;
    const platform::settings::IniFile ini;
    // The first export also stores the layout. Once one is stored, a run leaves it alone and uses
    // the controls.
    if (!exportLayoutSaved(ini))
        cmdSet_Click();
    // The window is disabled for the length of the run, so that it takes no input meanwhile.
    // Cursor and window are put back before a message is shown.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ExportResult result = runTextExport(modMain::DbRead(), m_folder, dtInsDate->date(), dtEndDate->date(),
                                              layoutFromControls());
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    // A bad range is checked first, then a database error, then a failure that has only a text.
    // The summary is reached when none of them applies.
    if (result.badRange)
        info(QStringLiteral("파일로 저장 할 일자를 다시 확인 하십시오. "), kCaption);
    else if (result.dbError)
        modError::ShowError(*result.dbError);
    else if (!result.ok)
        modError::ShowError(result.error, 0);
    else
        info(exportSummary(result), platform::ui::messageTitle());
    // Read again whatever the outcome, so that the list shows what is in the folder now.
    GetData();
}

void frmLFileCreate::cmdDel_Click()
{
    if (modTransper_Att::CountCheckedRows(fpSpread1, 1, fpSpread1, windowTitle()) == 0)
        return;
    if (!modError::AskYesNo(QStringLiteral("선택한 데이터 파일을 삭제하시겠습니까? "), 2))
        return;
    int attempts = 0;
    int failures = 0;
    // Grid rows count from 1 and a tick reads as "1". Rows stay in place while files are removed,
    // so the row numbers hold until GetData rebuilds the list.
    for (int row = 1; row <= fpSpread1->maxRows(); ++row) {
        if (fpSpread1->text(1, row) != QStringLiteral("1"))
            continue;
        ++attempts;
        // remove also returns false for a file that is already gone, so that counts as a failure
        // too. With five ticked and one failing, the message shows 4 / 5.
        if (!QFile::remove(fpSpread1->text(2, row)))
            ++failures;
    }
    // The list is brought up to date before the message, so the removed files are not on show
    // behind it.
    GetData();
    info(QStringLiteral("데이터 파일[ %1 / %2 ]이 정상적으로 삭제하였습니다. ").arg(attempts - failures).arg(attempts),
         windowTitle());
    GetData();
}

void frmLFileCreate::cellDoubleClicked(int, int row)
{
    // Row 0 is the heading row; a double click there opens nothing.
    if (row <= 0 || row > fpSpread1->maxRows())
        return;
    // The value returned by the first call is handed straight back by the second, and it decides
    // whether the file is opened.
    const bool open = setOpenReports(true);
    setOpenReports(open);
    if (open)
        modUtil::OpenOrSayWhere(fpSpread1->text(2, row));
}
