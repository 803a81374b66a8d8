/*
 * Shows one settings page at a time, chosen in the list on the left, and saves just that page.
 * Choosing a row passes its key to GetInfo, which switches the stack and calls the matching
 * GetStep method; the save button asks first and then goes through SetInfo to the matching SetStep
 * method. Most pages travel as list positions, which modOption converts from and to a row stored
 * under the key of the page, while the check boxes and the aliases use modOption calls of their
 * own. The row order of the list, the stack and both switches must agree.
 */
#include "desk/codes/ui/frmLOption.h"

#include "desk/codes/ui/frmHelp.h"
#include "core/modMain.h"
#include "core/ui/modError.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

enum class PageIcon { Bolt, Flag };

// One row of the page list. The title also becomes the heading above the page, and the key is kept
// in the list item for GetInfo.
struct PageDef {
    const char16_t *title;
    const char16_t *key;
    PageIcon icon;
};

// The position here is the page number: it must match the order of addWidget in buildUi and the
// cases in GetInfo and SetInfo. The keys T, D, C and FD are repeated as literals where those pages
// load and save.
constexpr std::array<PageDef, 6> Pages{{
    {u"근무계산설정", u"T", PageIcon::Bolt},
    {u"근무일지설정", u"D", PageIcon::Bolt},
    {u"기타추가설정", u"C", PageIcon::Bolt},
    {u"기본환경설정", u"Env", PageIcon::Bolt},
    {u"식수기본설정", u"FD", PageIcon::Flag},
    {u"기본별칭설정", u"AL", PageIcon::Bolt},
}};

// The small pictures of the page list: a lightning bolt for the work pages, a flag for meals.
QIcon pageIcon(PageIcon kind)
{
    // Drawn at 16 by 16 to match the icon size set on the list, so the picture is not scaled.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 70, 0), 1));
    if (kind == PageIcon::Bolt) {
        p.setBrush(QColor(255, 204, 0));
        p.drawPolygon(QPolygonF({QPointF(9, 1), QPointF(3, 9), QPointF(7.5, 9), QPointF(6, 15), QPointF(13, 6),
                                 QPointF(8.5, 6), QPointF(10.5, 1)}));
    } else {
        p.drawLine(QPointF(3.5, 1), QPointF(3.5, 15));
        p.setBrush(QColor(220, 40, 40));
        p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(14, 5), QPointF(4, 9)}));
    }
    return QIcon(pixmap);
}

// Entries start at 0, so the position equals the number of hours: a count of 10 gives "0시간" to
// "9시간".
QStringList hourEntries(int count, const QString &suffix)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::number(i) + suffix;
    return out;
}

// Both ends are included. From 0 to 50 in steps of 10 gives six entries, "00" to "50", each
// followed by the suffix.
QStringList twoDigitEntries(int from, int to, int step, const QString &suffix)
{
    QStringList out;
    for (int v = from; v <= to; v += step)
        out << QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')) + suffix;
    return out;
}

// Builds the object names of numbered controls: "cmbDay" and 3 give "cmbDay_3".
QString indexedName(const char *base, int index) { return QString::fromLatin1(base) + QLatin1Char('_') + QString::number(index); }

} // namespace

frmLOption::frmLOption(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLOption"));
    setWindowTitle(QStringLiteral("표준설정"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildUi();
    platform::ui::installInputBehaviour(this);

    // The meal periods have to be in their list before the meal page is first loaded, because
    // GetStep5 looks up the stored code among them.
    const bool filled = modError::Trap([&] {
        for (const PageDef &page : Pages) {
            auto *item = new QListWidgetItem(pageIcon(page.icon), QString::fromUtf16(page.title), listNode);
            item->setData(Qt::UserRole, QString::fromUtf16(page.key));
        }
        fillMealPeriods();
    });
    // After a failure while filling, no page shows until one is chosen in the list.
    if (filled)
        listNode->setCurrentRow(0);
    // Connected after the first row is set, so that selection does not load the page; the call
    // below does it once, in a trap of its own.
    connect(listNode, &QListWidget::currentRowChanged, this, &frmLOption::onPageChosen);
    if (filled)
        modError::Trap([&] { GetInfo(QString::fromUtf16(Pages[0].key)); });
}

void frmLOption::buildUi()
{
    listNode = new QListWidget(this);
    listNode->setObjectName(QStringLiteral("listNode"));
    listNode->setViewMode(QListView::ListMode);
    listNode->setIconSize(QSize(16, 16));
    listNode->setFixedWidth(150);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblTitle->setFrameShape(QFrame::StyledPanel);
    lblTitle->setMinimumHeight(28);

    m_frames = new QStackedWidget(this);
    m_frames->addWidget(buildStep1());
    m_frames->addWidget(buildStep2());
    m_frames->addWidget(buildStep3());
    m_frames->addWidget(buildStep4());
    m_frames->addWidget(buildStep5());
    m_frames->addWidget(buildStep6());
    // Page 6 is an empty widget, shown while no page is chosen and for an unknown key.
    m_frames->addWidget(new QWidget(this));   // no page
    m_frames->setCurrentIndex(6);

    cmdSaveAs = new QPushButton(QStringLiteral("확인(&A)"), this);
    cmdSaveAs->setObjectName(QStringLiteral("cmdSaveAs"));
    cmdExt = new QPushButton(QStringLiteral("닫기(&X)"), this);
    cmdExt->setObjectName(QStringLiteral("cmdExt"));
    connect(cmdSaveAs, &QPushButton::clicked, this, &frmLOption::onSave);
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSaveAs);
    buttons->addWidget(cmdExt);
    auto *right = new QVBoxLayout;
    right->addWidget(lblTitle);
    right->addWidget(m_frames, 1);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(listNode);
    layout->addLayout(right, 1);
}

// Created as a child of the dialog; adding the list to the grid layout of a page moves it into
// that page's frame.
QComboBox *frmLOption::addList(const QString &name, const QStringList &entries)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(name);
    combo->addItems(entries);
    return combo;
}

QWidget *frmLOption::buildStep1()
{
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frmStep1"));
    auto *grid = new QGridLayout(frame);
    const QStringList rounding{QStringLiteral("자동"), QStringLiteral("내림"), QStringLiteral("올림")};
    const QStringList hours = hourEntries(10, QStringLiteral("시간"));
    // One calculation: the name stem of its three lists, the caption, the two texts of the switch,
    // and the entries of the two lists it controls.
    struct RowDef {
        const char *name;
        const char16_t *caption;
        const char16_t *off;
        const char16_t *on;
        QStringList first;
        QStringList second;
    };
    // The row order is the order of WorkCalcPage in loading and saving, and applySwitch treats row
    // 4 specially. The position of an entry is what is passed on, so inserting one in the middle
    // changes the meaning of the positions after it.
    const std::array<RowDef, 6> rows{{
        {"cmbJob", u"정근계산 :", u"정근계산 설정없음", u"정근시간 계산설정",
         {QStringLiteral("기본"), QStringLiteral("05분단위"), QStringLiteral("10분단위"), QStringLiteral("30분단위"), QStringLiteral("60분단위")},
         rounding},
        {"cmbLat", u"지각계산 :", u"지각계산 설정없음", u"지각시간 계산설정",
         {QStringLiteral("기본단위"), QStringLiteral("05분단위"), QStringLiteral("10분단위"), QStringLiteral("30분단위"), QStringLiteral("01시단위")},
         rounding},
        {"cmbEar", u"조퇴계산 :", u"조퇴계산 설정없음", u"조퇴시간 계산설정",
         {QStringLiteral("기본단위"), QStringLiteral("05분단위"), QStringLiteral("10분단위"), QStringLiteral("30분단위"), QStringLiteral("60분단위")},
         rounding},
        {"cmbOve", u"연장계산 :", u"연장계산 설정없음", u"연장시간 계산설정",
         {QStringLiteral("00:01"), QStringLiteral("00:05"), QStringLiteral("00:10"), QStringLiteral("00:30"), QStringLiteral("01:00"),
          QStringLiteral("01:30"), QStringLiteral("02:00"), QStringLiteral("02:30"), QStringLiteral("03:00")},
         rounding},
        {"cmbPar", u"퇴근설정 :", u"출근기록 필수선택", u"출근기록 없이자동", {QStringLiteral("퇴근전"), QString()}, hours},
        {"cmbSet", u"교대기준 :", u"일반교대 형태설정", u"지각시간 형태설정", hours,
         twoDigitEntries(0, 50, 10, QStringLiteral("분"))},
    }};
    for (int r = 0; r < 6; ++r) {
        const RowDef &def = rows[r];
        m_calc[r][0] = addList(indexedName(def.name, 0), {QString::fromUtf16(def.off), QString::fromUtf16(def.on)});
        m_calc[r][1] = addList(indexedName(def.name, 1), def.first);
        m_calc[r][2] = addList(indexedName(def.name, 2), def.second);
        grid->addWidget(platform::ui::captionFor(m_calc[r][0], QString::fromUtf16(def.caption), frame), r, 0);
        for (int i = 0; i < 3; ++i)
            grid->addWidget(m_calc[r][i], r, i + 1);
        // activated fires only on a choice by the user, not on setCurrentIndex, so GetStep1 has to
        // call applySwitch itself.
        connect(m_calc[r][0], &QComboBox::activated, this, [this, r] { applySwitch(r); });
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(6, 1);
    return frame;
}

QWidget *frmLOption::buildStep2()
{
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frmStep2"));
    auto *grid = new QGridLayout(frame);
    const std::array<const char16_t *, 9> captions{u"퇴근일자 :", u"지각항목 :", u"조퇴항목 :", u"외근항목 :", u"조출항목 :",
                                                   u"정근항목 :", u"야근항목 :", u"휴근항목 :", u"심야항목 :"};
    for (int i = 0; i < 9; ++i) {
        cmbDay[i] = addList(indexedName("cmbDay", i), {QStringLiteral("목록에 표시않함"), QStringLiteral("목록에 표시함")});
        // Every column counts as shown until GetStep2 puts in the stored choice. Position 0 means
        // hidden and 1 means shown.
        cmbDay[i]->setCurrentIndex(1);
        // The first six lists fill the left pair of columns and the last three the right pair: i =
        // 7 lands in row 1, column 2.
        const int row = i < 6 ? i : i - 6;
        const int col = i < 6 ? 0 : 2;
        grid->addWidget(platform::ui::captionFor(cmbDay[i], QString::fromUtf16(captions[i]), frame), row, col);
        grid->addWidget(cmbDay[i], row, col + 1);
    }
    grid->setRowStretch(6, 1);
    return frame;
}

QWidget *frmLOption::buildStep3()
{
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frmStep3"));
    auto *grid = new QGridLayout(frame);
    cmbLimit[0] = addList(QStringLiteral("cmbLimit_0"), twoDigitEntries(10, 27, 1, QStringLiteral("시간")));
    cmbLimit[1] = addList(QStringLiteral("cmbLimit_1"), twoDigitEntries(1, 5, 1, QStringLiteral("분간")));
    cmbLimit[2] = addList(QStringLiteral("cmbLimit_2"), {QString(), QStringLiteral("01분단위"), QStringLiteral("05분단위"),
                                                         QStringLiteral("10분단위"), QStringLiteral("20분단위"),
                                                         QStringLiteral("30분단위"), QStringLiteral("60분단위")});
    // Starting positions until the page is loaded: the first list begins at 10, so position 6
    // reads "16시간"; position 1 reads "02분간" in the second and "01분단위" in the third.
    cmbLimit[0]->setCurrentIndex(6);
    cmbLimit[1]->setCurrentIndex(1);
    cmbLimit[2]->setCurrentIndex(1);
    const std::array<const char16_t *, 3> captions{u"자동선택 제한시간(출근/퇴근 기록시) :", u"중복등록 제한시간(출근/퇴근 기록시) :",
                                                   u"외출/복귀시간을 정근시간에 적용여부:"};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(platform::ui::captionFor(cmbLimit[i], QString::fromUtf16(captions[i]), frame), i, 0);
        grid->addWidget(cmbLimit[i], i, 1);
    }
    grid->setRowStretch(3, 1);
    return frame;
}

QWidget *frmLOption::buildStep4()
{
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frmStep4"));
    auto *box = new QVBoxLayout(frame);
    // The order is that of the seven values from ReadEnv and to WriteEnv; a box moved here would
    // take over the setting of its neighbour.
    const std::array<std::pair<const char *, const char16_t *>, 7> boxes{{
        {"chkOpenMode", u"지문인식을 자동으로 등록"},
        {"chkSecurityType", u"수동으로 입력 가능"},
        {"chkOpenSound", u"출퇴근 결과 소리 닫기"},
        {"chkOpenPhoto", u"지문 인증 후 사진이미지 보여 주기"},
        {"chkLogAddIns", u"인증기록 저장하기"},
        {"chkOpenMx", u"Off Line으로 인증"},
        {"chkOpenInit", u"초기 로그온 창 모드 사용하지 않음"},
    }};
    for (int i = 0; i < 7; ++i) {
        m_env[i] = new QCheckBox(QString::fromUtf16(boxes[i].second), frame);
        m_env[i]->setObjectName(QString::fromLatin1(boxes[i].first));
        box->addWidget(m_env[i]);
    }
    box->addStretch();
    return frame;
}

QWidget *frmLOption::buildStep5()
{
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frmStep5"));
    auto *grid = new QGridLayout(frame);
    QStringList dayEnds{QString()};
    // Entry 0 stays blank and entry i stands for 30 * i minutes into the next day: i = 3 is 90
    // minutes and reads "익일 01시30분 까지". SetStep5 relies on the same step of 30.
    for (int i = 1; i < modOption::MealDayEntries; ++i) {
        const int minutes = 30 * i;
        dayEnds << QStringLiteral("익일 %1시%2분 까지")
                       .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                       .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    cmbFoodset[0] = addList(QStringLiteral("cmbFoodset_0"), dayEnds);
    cmbFoodset[1] = addList(QStringLiteral("cmbFoodset_1"), {});
    // The blank entry carries code 0, meaning no period. It comes first, and fillMealPeriods
    // appends the real periods behind it.
    cmbFoodset[1]->addItem(QString(), 0);
    grid->addWidget(platform::ui::captionFor(cmbFoodset[0], QStringLiteral("식사 기준일자 구분 :"), frame), 0, 0);
    grid->addWidget(cmbFoodset[0], 0, 1);
    grid->addWidget(platform::ui::captionFor(cmbFoodset[1], QStringLiteral("식사 시간외에 입력된 기록 구분 :"), frame), 1, 0);
    grid->addWidget(cmbFoodset[1], 1, 1);
    grid->setRowStretch(2, 1);
    return frame;
}

QWidget *frmLOption::buildStep6()
{
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frmStep6"));
    auto *grid = new QGridLayout(frame);
    const std::array<const char16_t *, 6> captions{u"연장별칭1:", u"연장별칭2:", u"연장별칭3:",
                                                   u"공제별칭1:", u"공제별칭2:", u"공제별칭3:"};
    for (int i = 0; i < 6; ++i) {
        txtAlias1[i] = new QLineEdit(frame);
        txtAlias1[i]->setObjectName(indexedName("txtAlias1", i));
        txtAlias1[i]->setMaxLength(5);
        const int col = i < 3 ? 0 : 2;
        // Three boxes per side: i = 4 goes to row 1 of the right pair of columns.
        grid->addWidget(platform::ui::captionFor(txtAlias1[i], QString::fromUtf16(captions[i]), frame), i % 3, col);
        grid->addWidget(txtAlias1[i], i % 3, col + 1);
    }
    grid->setRowStretch(3, 1);
    return frame;
}

void frmLOption::fillMealPeriods()
{
    // Each entry carries the code of its period, so saving does not depend on the order in which
    // the periods are listed.
    for (const auto &period : modOption::MealPeriods(modMain::DbConn()))
        cmbFoodset[1]->addItem(period.name + QStringLiteral("으로 처리"), period.code);
}

// ---- Page selection and saving ------------------------------------------------------------------

void frmLOption::GetInfo(const QString &key)
{
    // Stays 6, the empty page, unless a key matches; the heading is then blank and nothing is
    // loaded.
    int page = 6;
    for (int i = 0; i < int(Pages.size()); ++i)
        if (key == QString::fromUtf16(Pages[i].key))
            page = i;
    lblTitle->setText(page < 6 ? QString::fromUtf16(Pages[page].title) : QString());
    m_frames->setCurrentIndex(page);
    switch (page) {
    case 0: GetStep1(); break;
    case 1: GetStep2(); break;
    case 2: GetStep3(); break;
    case 3: GetStep4(); break;
    case 4: GetStep5(); break;
    case 5: GetStep6(); break;
    default: break;
    }
}

// Goes by the row chosen in the list. With no row chosen currentRow() is -1 and nothing is saved.
void frmLOption::SetInfo()
{
    switch (listNode->currentRow()) {
    case 0: SetStep1(); break;
    case 1: SetStep2(); break;
    case 2: SetStep3(); break;
    case 3: SetStep4(); break;
    case 4: SetStep5(); break;
    case 5: SetStep6(); break;
    default: break;
    }
}

// The help window belongs to the main window if there is one, otherwise to this dialog.
void frmLOption::ShowHelp()
{
    frmHelp help(modMain::MainForm ? modMain::MainForm : this);
    help.exec();
}

// Loading reads the stored values again, so changes not saved before leaving a page are gone on
// return. Without a current item the empty key leads to the empty page.
void frmLOption::onPageChosen()
{
    cmdSaveAs->setEnabled(true);
    const QListWidgetItem *item = listNode->currentItem();
    modError::Trap([&] { GetInfo(item ? item->data(Qt::UserRole).toString() : QString()); });
}

// The question names the page by its heading. The dialog stays open after saving, so several pages
// can be saved one after another.
void frmLOption::onSave()
{
    if (!modError::AskYesNo(lblTitle->text() + QStringLiteral(" 정보를 확인 하시겠습니까?"), 2))
        return;
    modError::Trap([&] { SetInfo(); });
}

// ---- Page "근무계산설정" ---------------------------------------------------------------------------

void frmLOption::applySwitch(int row)
{
    // Switched on, the two lists take the positions in m_remembered; switched off, they go to
    // fixed positions and are disabled. m_remembered is not changed here, so off and on again
    // brings back the entries last loaded or saved, not picks made since.
    const bool on = m_calc[row][0]->currentIndex() == 1;
    if (on) {
        m_calc[row][1]->setCurrentIndex(m_remembered[row][0]);
        m_calc[row][2]->setCurrentIndex(m_remembered[row][1]);
    } else {
        m_calc[row][1]->setCurrentIndex(0);
        // Row 4 rests at position 2 of its hour list, which reads "2시간"; the second list of the
        // other rows rests at its first entry.
        m_calc[row][2]->setCurrentIndex(row == 4 ? 2 : 0);
    }
    m_calc[row][1]->setEnabled(on);
    m_calc[row][2]->setEnabled(on);
}

// Reads positions, including those of disabled lists: row 4 switched off gives 0, 0 and 2.
modOption::WorkCalcPage frmLOption::step1Choices() const
{
    modOption::WorkCalcPage page;
    for (int r = 0; r < 6; ++r)
        page[r] = {m_calc[r][0]->currentIndex(), m_calc[r][1]->currentIndex(), m_calc[r][2]->currentIndex()};
    return page;
}

void frmLOption::GetStep1()
{
    const modOption::WorkCalcPage page = modOption::WorkCalcFromRow(modOption::Load(modMain::DbConn(), QStringLiteral("T")));
    for (int r = 0; r < 6; ++r) {
        // Has to be set before applySwitch, which copies these positions into the lists when the
        // row is on. A row that is off keeps them for the moment it is switched on.
        m_remembered[r] = {page[r].first, page[r].second};
        m_calc[r][0]->setCurrentIndex(page[r].onOff);
        applySwitch(r);
    }
}

void frmLOption::SetStep1()
{
    const modOption::WorkCalcPage page = step1Choices();
    // A refusal is shown and ends the save before anything is written, leaving the choices on the
    // page for correction.
    if (const auto refusal = modOption::CheckWorkCalc(page)) {
        platform::ui::info(*refusal);
        return;
    }
    const auto values = modOption::WorkCalcToValues(page);
    modOption::Save(modMain::DbConn(), QStringLiteral("T"), values.a, values.b, modMain::UserId);
    // A calculation switched on again brings back what is stored now, not what was loaded before.
    const modOption::WorkCalcPage saved = modOption::WorkCalcFromRow(modOption::Load(modMain::DbConn(), QStringLiteral("T")));
    // Only the remembered positions are refreshed; the lists on the page keep what the user chose.
    for (int r = 0; r < 6; ++r)
        m_remembered[r] = {saved[r].first, saved[r].second};
}

// ---- The other pages ----------------------------------------------------------------------------

void frmLOption::GetStep2()
{
    const auto shown = modOption::DayColumnsFromRow(modOption::Load(modMain::DbConn(), QStringLiteral("D")));
    for (int i = 0; i < 9; ++i)
        cmbDay[i]->setCurrentIndex(shown[i]);
}

// Stores the nine positions in the order of cmbDay, the order in which GetStep2 reads them back.
// The second group of values stays empty.
void frmLOption::SetStep2()
{
    std::vector<int> a;
    for (QComboBox *c : cmbDay)
        a.push_back(c->currentIndex());
    modOption::Save(modMain::DbConn(), QStringLiteral("D"), a, {}, modMain::UserId);
}

void frmLOption::GetStep3()
{
    const auto positions = modOption::LimitsFromRow(modOption::Load(modMain::DbConn(), QStringLiteral("C")));
    for (int i = 0; i < 3; ++i)
        cmbLimit[i]->setCurrentIndex(positions[i]);
}

// LimitsToValues turns the positions into the values to store and is the counterpart of
// LimitsFromRow in GetStep3; a change to the entries in buildStep3 has to suit both.
void frmLOption::SetStep3()
{
    const auto values = modOption::LimitsToValues({cmbLimit[0]->currentIndex(), cmbLimit[1]->currentIndex(),
                                                   cmbLimit[2]->currentIndex()});
    modOption::Save(modMain::DbConn(), QStringLiteral("C"), values, {}, modMain::UserId);
}

void frmLOption::GetStep4()
{
    const auto values = modOption::ReadEnv();
    // Any value other than 0 ticks the box; SetStep4 writes back only 0 or 1.
    for (int i = 0; i < 7; ++i)
        m_env[i]->setChecked(values[i] != 0);
}

void frmLOption::SetStep4()
{
    std::array<int, 7> values{};
    for (int i = 0; i < 7; ++i)
        values[i] = m_env[i]->isChecked() ? 1 : 0;
    modOption::WriteEnv(values);
}

void frmLOption::GetStep5()
{
    const auto page = modOption::MealFromRow(modOption::Load(modMain::DbConn(), QStringLiteral("FD")));
    cmbFoodset[0]->setCurrentIndex(page.dayEnd);
    // Code 0 is the blank entry. A stored code that is no longer among the periods makes findData
    // return -1 and also shows the blank entry.
    const int found = page.period == 0 ? 0 : cmbFoodset[1]->findData(page.period);
    cmbFoodset[1]->setCurrentIndex(found < 0 ? 0 : found);
}

void frmLOption::SetStep5()
{
    // Counted in minutes from the start of the day, so 1440 is the following midnight: position 3
    // gives 1440 + 90 = 1530, or 01:30 the next day, as its entry reads. The blank entry gives
    // 1440.
    const int dayEnd = 1440 + 30 * cmbFoodset[0]->currentIndex();
    const int period = cmbFoodset[1]->currentData().toInt();
    modOption::Save(modMain::DbConn(), QStringLiteral("FD"), {dayEnd, period}, {}, modMain::UserId);
}

void frmLOption::GetStep6()
{
    const QStringList terms = modOption::CurrentAliases();
    // value() yields an empty text past the end of the list, so a shorter list just leaves the
    // remaining boxes empty.
    for (int i = 0; i < 6; ++i)
        txtAlias1[i]->setText(terms.value(i));
}

// Passes on all six texts by position, the three extension aliases before the three deduction
// aliases, with empty boxes included.
void frmLOption::SetStep6()
{
    QStringList texts;
    for (QLineEdit *box : txtAlias1)
        texts << box->text();
    modOption::SaveAliases(texts);
}
