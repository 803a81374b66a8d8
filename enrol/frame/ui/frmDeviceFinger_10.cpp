/*
 * Runs fingerprint enrolment with a scanner on the PC. GetDataList fills the list, GetData loads
 * the person of a row with the stored fingers, FingerClicked sets the finger the capture session
 * is to fill, and Scanner_Image feeds images to that session and shows its outcome on the prompt,
 * the map and the list. These methods share m_row (the ticked row, 0 for none), m_slots (the two
 * stored fingers, 0 for free) and m_chosen (the finger being captured, 0 for none); GetInitLoad
 * resets all three. Fingers are numbered 1 to 10 there, while lblFinger counts from 0.
 */
#include "enrol/frame/ui/frmDeviceFinger_10.h"

#include "core/modCdLt.h"
#include "core/modMain.h"
#include "core/ui/frmLPwdChg.h"
#include "core/ui/frmSystem.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "enrol/frame/modEnrolLogin.h"
#include "enrol/frame/modFingers.h"
#include "enrol/frame/modScanner.h"
#include "enrol/frame/ui/frmDeviceOpt_10.h"
#include "enrol/frame/ui/modDevice_10_x.h"
#include "enrol/frame/ui/term30ui.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// Positions count from 0. The last two columns have width 0 and no caption: they carry the
// authentication mode and the kind of each row, which GetData reads back from columns 7 and 8, so
// a change of order here must be followed there and in the setText calls on columns 1 and 6.
const std::vector<modSpread::ListColumn> Columns = {
    {" ", 3, Qt::AlignCenter},           {"CK", 3, Qt::AlignCenter},
    {"사원번호", 9, Qt::AlignLeft | Qt::AlignVCenter}, {"부서구분", 12.8, Qt::AlignLeft | Qt::AlignVCenter},
    {"사원이름", 9, Qt::AlignLeft | Qt::AlignVCenter}, {"직위구분", 8, Qt::AlignLeft | Qt::AlignVCenter},
    {"지문", 4, Qt::AlignCenter},         {"", 0, Qt::AlignCenter},
    {"", 0, Qt::AlignCenter}};

const QColor Yellow(255, 255, 192);

QString info(const QString &text, const QString &title)
{
    platform::ui::prompter().message(text, platform::ui::MessageIcon::Information, title);
    return text;
}

} // namespace

frmDeviceFinger_10::frmDeviceFinger_10(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmDeviceFinger_10"));
    setWindowTitle(QStringLiteral("지문등록관리"));
    auto *central = new QWidget(this);
    setCentralWidget(central);
    const auto named = [](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    fpSpread1 = named(new platform::ui::Grid(central), "fpSpread1");
    cmbSearch3 = named(new QComboBox(central), "cmbSearch3");
    cmbSearch3->addItems({QStringLiteral("사용자"), QStringLiteral("관리자")});
    cmbSearch2 = named(new QComboBox(central), "cmbSearch2");
    cmbSearch2->addItems({QString(), QStringLiteral("지문대기사원"), QStringLiteral("지문등록사원")});
    cmbSearch1 = named(new platform::ui::CodeCombo(central), "cmbSearch1");
    txtSearch1 = named(new QLineEdit(central), "txtSearch1");
    cmdOK = named(new QPushButton(QStringLiteral("검색"), central), "cmdOK");
    txtempID = named(new QLineEdit(central), "txtempID");
    txtempNm = named(new QLineEdit(central), "txtempNm");
    for (QLineEdit *box : {txtempID, txtempNm}) {
        QFont f = box->font();
        f.setBold(true);
        box->setFont(f);
    }
    cmbSec = named(new QComboBox(central), "cmbSec");
    cmbSec->addItems({QStringLiteral("지문 인증"), QStringLiteral("암호 인증"), QStringLiteral("지문+암호 인증")});
    cmbSec->setEnabled(false);
    cmdNew = named(new QPushButton(QStringLiteral("신규"), central), "cmdNew");
    lblFlow = named(new QLabel(QStringLiteral("사원을 선택하십시오."), central), "lblFlow");
    lblFlow->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    lblCount = named(new QLabel(QStringLiteral("0"), central), "lblCount");

    // The finger map: the right hand above, the left hand below, each left to right.
    auto *map = new QGroupBox(central);
    auto *mapGrid = new QGridLayout(map);
    mapGrid->addWidget(new QLabel(QStringLiteral("오른손"), map), 0, 0);
    mapGrid->addWidget(new QLabel(QStringLiteral("검지"), map), 1, 1);
    mapGrid->addWidget(new QLabel(QStringLiteral("약지"), map), 1, 5);
    mapGrid->addWidget(new QLabel(QStringLiteral("왼  손"), map), 2, 0);
    for (int i = 0; i < 10; ++i) {
        lblFinger[i] = new QLabel(QString::number(i + 1), map);
        lblFinger[i]->setObjectName(QStringLiteral("lblFinger%1").arg(i));
        lblFinger[i]->setAlignment(Qt::AlignCenter);
        lblFinger[i]->setFixedSize(26, 40);
        // A QLabel has no click signal, so releases over it are caught in eventFilter.
        lblFinger[i]->installEventFilter(this);
        // Fingers 1 to 5 go to the top row, 6 to 10 to the third, in columns 1 to 5; index 7,
        // finger 8, lands in row 2, column 3. Row 1 between them holds the finger names.
        mapGrid->addWidget(lblFinger[i], i < 5 ? 0 : 2, 1 + i % 5);
        SetFingerColour(i + 1, 0);
    }

    SSPanel1 = named(new QFrame(central), "SSPanel1");
    SSPanel1->setFrameShape(QFrame::StyledPanel);
    GrayPic = named(new QLabel(SSPanel1), "GrayPic");
    GrayPic->setFixedSize(256, 320);
    GrayPic->setAlignment(Qt::AlignCenter);
    GrayPic->setStyleSheet(QStringLiteral("background: white;"));
    (new QVBoxLayout(SSPanel1))->addWidget(GrayPic, 0, Qt::AlignCenter);

    spInfo = named(new QFrame(central), "spInfo");
    auto *infoBox = new QGroupBox(QStringLiteral("사원정보 입력"), spInfo);
    txtInsert1 = named(new QLineEdit(infoBox), "txtInsert1");
    // The pattern also matches empty text; cmdSave_Click checks for that.
    txtInsert1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtInsert1));
    txtInsert2 = named(new QLineEdit(infoBox), "txtInsert2");
    cmbInsert1 = named(new platform::ui::CodeCombo(infoBox), "cmbInsert1");
    cmbInsert2 = named(new platform::ui::CodeCombo(infoBox), "cmbInsert2");
    cmdSave = named(new QPushButton(QStringLiteral("저장(&S)"), infoBox), "cmdSave");
    cmdExt = named(new QPushButton(QStringLiteral("닫기(&X)"), infoBox), "cmdExt");
    auto *form = new QGridLayout(infoBox);
    int r = 0;
    for (auto [input, caption] : {std::pair<QWidget *, const char *> {txtInsert1, "사원번호:"},
                                  std::pair<QWidget *, const char *> {txtInsert2, "사원이름:"},
                                  std::pair<QWidget *, const char *> {cmbInsert1, "부서구분:"},
                                  std::pair<QWidget *, const char *> {cmbInsert2, "사원구분:"}}) {
        form->addWidget(platform::ui::captionFor(input, QString::fromUtf8(caption), infoBox), r, 0);
        form->addWidget(input, r++, 1);
    }
    auto *infoButtons = new QHBoxLayout;
    infoButtons->addStretch();
    infoButtons->addWidget(cmdSave);
    infoButtons->addWidget(cmdExt);
    form->addLayout(infoButtons, r, 0, 1, 2);
    (new QVBoxLayout(spInfo))->addWidget(infoBox);
    spInfo->hide();

    auto *search = new QGroupBox(central);
    auto *s = new QGridLayout(search);
    s->addWidget(cmbSearch3, 0, 0);
    s->addWidget(platform::ui::captionFor(cmbSearch2, QStringLiteral("등록구분:"), search), 0, 1);
    s->addWidget(cmbSearch2, 0, 2);
    s->addWidget(platform::ui::captionFor(cmbSearch1, QStringLiteral("부서구분:"), search), 1, 0);
    s->addWidget(cmbSearch1, 1, 1, 1, 2);
    s->addWidget(platform::ui::captionFor(txtSearch1, QStringLiteral("사원이름:"), search), 2, 0);
    s->addWidget(txtSearch1, 2, 1);
    s->addWidget(cmdOK, 2, 2);

    auto *left = new QVBoxLayout;
    left->addWidget(search);
    left->addWidget(fpSpread1, 1);
    auto *count = new QHBoxLayout;
    count->addStretch();
    count->addWidget(new QLabel(QStringLiteral("검색인원:"), central));
    count->addWidget(lblCount);
    left->addLayout(count);

    auto *person = new QHBoxLayout;
    person->addWidget(txtempID);
    person->addWidget(txtempNm);
    person->addWidget(cmbSec);
    person->addWidget(cmdNew);
    auto *right = new QVBoxLayout;
    right->addLayout(person);
    right->addWidget(map);
    right->addWidget(lblFlow);
    right->addWidget(SSPanel1, 1);
    right->addWidget(spInfo, 1);
    auto *layout = new QHBoxLayout(central);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);

    modSpread::InitListGrid(fpSpread1, Columns);
    fpSpread1->setOperationMode(platform::ui::OperationMode::ReadOnly);
    resize(1000, 680);
    buildMenus();

    connect(cmdOK, &QPushButton::clicked, this, [this] {
        m_row = 0;
        ShowNewPanel(false);
        GetInitLoad();
        GetDataList();
        ShowPrompt(0);
    });
    connect(fpSpread1, &platform::ui::Grid::doubleClickedAt, this, [this](int, int row) { GetData(row); });
    connect(fpSpread1, &platform::ui::Grid::enterPressed, this, [this](int, int row) { GetData(row); });
    connect(fpSpread1, &platform::ui::Grid::gotFocus, this,
            [this] { fpSpread1->setOperationMode(platform::ui::OperationMode::SingleRow); });
    connect(cmdNew, &QPushButton::clicked, this, &frmDeviceFinger_10::cmdNew_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmDeviceFinger_10::cmdSave_Click);
    connect(cmdExt, &QPushButton::clicked, this, [this] { ShowNewPanel(false); });
    platform::ui::installInputBehaviour(this);

    modError::Trap([this] {
        if (!modMain::DbConn().isOpen())
            modMain::OpenDatabase();
        modCdLt::FillCodeCombo(cmbSearch1, QStringLiteral("E01"), modCdLt::CodeOrder::Name,  1);
        modCdLt::FillCodeCombo(cmbInsert1, QStringLiteral("E01"), modCdLt::CodeOrder::Name,  1);
        modCdLt::FillCodeCombo(cmbInsert2, QStringLiteral("E06"), modCdLt::CodeOrder::Code,  1);
        // Index 1 stands for employees waiting for a fingerprint, so the first GetDataList below
        // lists those.
        cmbSearch2->setCurrentIndex(1);
    });
    // The session is built on the matcher and so comes second. Both must exist before GetInitLoad
    // can run, since it calls m_session without a null check. The header declares m_matcher first,
    // so the session is destroyed before it.
    m_matcher = fingerprint::makeMatcher();
    m_session = std::make_unique<capture::Session>(*m_matcher);
    GetInitDevice();
    QApplication::processEvents();
    modScanner::LoadScannerSettings(modMain::DeviceCode);
    GetTextLock(false);
    GetDataList();
}

// Repeats the shutdown for a window destroyed without a close event; after closeEvent both
// pointers are null and the call does nothing.
frmDeviceFinger_10::~frmDeviceFinger_10() { ShutDownDevice(); }

void frmDeviceFinger_10::buildMenus()
{
    term30ui::AddEnrolMenus(this, [this] {
        frmDeviceOpt_10 dialog(this);
        dialog.exec();
    });
}

void frmDeviceFinger_10::GetInitDevice()
{
    m_manager = fingerprint::createManager();
    QString id;
    for (const QString &candidate : m_manager->ids())
        if (candidate.startsWith(fingerprint::ScannerIdPrefix)) {
            id = candidate;
            break;
        }
    // An empty id skips open. Without a scanner the window stays usable for listing and deleting,
    // with Scanner left null.
    if (id.isEmpty() || !(Scanner = m_manager->open(id))) {
        platform::ui::prompter().message(QStringLiteral("장치 드라이버가 설치 되어 있지 않거나 연결 되어 있지 않습니다. \n\n"
                                                        "연결을 확인 하신 후 지문등록 창을 다시 활성화 하십시오. "),
                                         platform::ui::MessageIcon::Error, platform::ui::messageTitle());
        return;
    }
    // The callback holds this, so the scanner has to be stopped before the window goes.
    Scanner->start([this](const fingerprint::GreyImage &image) { Scanner_Image(image); });
}

void frmDeviceFinger_10::ShutDownDevice()
{
    // Stopped before it is released, and released before the manager that opened it. Scanner is
    // null when no device was found, hence the test.
    if (Scanner)
        Scanner->stop();
    Scanner.reset();
    m_manager.reset();
}

void frmDeviceFinger_10::closeEvent(QCloseEvent *event)
{
    QApplication::processEvents();
    ShutDownDevice();
    event->accept();
}

// Steps used here: 0 after a search, 1 for a person or finger just chosen, 5 for a failed capture,
// 6 and 7 after storing; during sampling the step comes from the session's outcome.
void frmDeviceFinger_10::ShowPrompt(int step) { lblFlow->setText(modScanner::GetEnrolStepText(step)); }

// Code 0 paints white for a free finger, 20 green for the one being captured, and anything else
// blue for a stored one. Callers pass the finger number itself as the code for a stored finger; as
// that lies between 1 and 10 it cannot collide with 0 or 20.
void frmDeviceFinger_10::SetFingerColour(int finger, int code)
{
    if (finger < 1 || finger > 10)
        return;
    const QColor colour = code == 0 ? QColor(255, 255, 255) : code == 20 ? QColor(0, 255, 0) : QColor(0, 0, 255);
    lblFinger[finger - 1]->setStyleSheet(QStringLiteral("background: %1; border: 1px solid gray; border-radius: 10px; color: %2;")
                                             .arg(colour.name(), code == 0 || code == 20 ? QStringLiteral("black")
                                                                                         : QStringLiteral("white")));
}

// The read-only state doubles as the mark that a person is loaded, which FingerClicked tests.
void frmDeviceFinger_10::GetTextLock(bool lock)
{
    for (QLineEdit *box : {txtempID, txtempNm}) {
        box->setReadOnly(lock);
        QPalette p = box->palette();
        p.setColor(QPalette::Base, lock ? Yellow : QColor(Qt::white));
        box->setPalette(p);
    }
    cmdNew->setText(lock ? QStringLiteral("신규") : QStringLiteral("저장"));
}

void frmDeviceFinger_10::ShowImage(const fingerprint::GreyImage &image, const fingerprint::FeatureRecord *features)
{
    QImage picture = modDevice_10_x::BitmapToPicture(image);
    // Drawn before scaling, at scale 1, so that feature positions match the pixels of the image;
    // null features show the bare touch.
    if (features && !picture.isNull())
        modDevice_10_x::DrawFeatures(picture, *features, 1.0f, modScanner::ScannerSettings());
    // The aspect ratio is kept: a picture of 512 by 512 becomes 256 by 256 in the 256 by 320
    // label. A null picture empties the label.
    GrayPic->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture).scaled(GrayPic->size(), Qt::KeepAspectRatio));
}

// Forgets the person and the finger but not m_kind, which GetData and cmdSave_Click set anew.
void frmDeviceFinger_10::GetInitLoad()
{
    GrayPic->clear();
    // Must come before m_row is cleared. The upper bound matters because GetDataList can shorten
    // the list without touching m_row.
    if (m_row > 0 && m_row <= fpSpread1->maxRows())
        fpSpread1->setText(1, m_row, QStringLiteral("0"));
    m_row = 0;
    for (int i = 1; i <= 10; ++i)
        SetFingerColour(i, 0);
    txtempID->clear();
    txtempID->setProperty("tag", QString());
    txtempNm->clear();
    m_slots[0] = m_slots[1] = 0;
    m_chosen = 0;
    m_session->setTarget(QString(), 0, 0);
}

void frmDeviceFinger_10::GetDataList()
{
    modError::Trap([this] {
        if (!modMain::DbConn().isOpen())
            modMain::OpenDatabase();
        modFingers::ListQuery q;
        q.administrators = cmbSearch3->currentIndex() == 1;
        q.allRightsOnly = false;
        q.fingerState = cmbSearch2->currentIndex();
        // The department narrows employees only; administrators are listed whatever is chosen
        // there. Index 0 or -1 means no department.
        if (!q.administrators && cmbSearch1->currentIndex() > 0)
            q.departmentCode = modError::GetComboCode(cmbSearch1);
        q.namePart = txtSearch1->text();
        q.orderByName = q.administrators;
        // Read before the grid is emptied, so a failing query leaves the old list standing.
        const auto persons = modFingers::ListPersons(q);
        fpSpread1->setRedraw(false);
        fpSpread1->setMaxRows(0);
        for (const auto &p : persons) {
            const int row = term30ui::AppendPersonRow(fpSpread1, {p.empId, p.staffName, p.name, p.statName,
                                                                  QString::number(p.finger), QString::number(p.plusf1),
                                                                  QString::number(p.kind)});
            modSpread::AlignListRow(fpSpread1, row, Columns);
        }
        fpSpread1->setRedraw(true);
        lblCount->setText(QString::number(fpSpread1->maxRows()));
    });
}

void frmDeviceFinger_10::GetData(int row)
{
    if (row < 1 || row > fpSpread1->maxRows())
        return;
    GetInitLoad();
    ShowPrompt(1);
    const bool ok = modError::Trap([&] {
        const QString number = fpSpread1->text(2, row);
        const int mode = fpSpread1->text(7, row).toInt();
        m_kind = fpSpread1->text(8, row).toInt();
        // The first finger goes to slot 0 and a later one to slot 1: 2 and 7 give {2, 7}. This
        // relies on GetInitLoad having zeroed both slots, and a third finger would overwrite slot
        // 1.
        for (int finger : modFingers::FingersOf(number, m_kind))
            m_slots[m_slots[0] == 0 ? 0 : 1] = finger;
        fpSpread1->setText(1, row, QStringLiteral("1"));
        m_row = row;
        txtempID->setText(number);
        txtempID->setProperty("tag", number);
        txtempNm->setText(fpSpread1->text(4, row));
        // Modes 1, 2 and 3 become indexes 0, 1 and 2. Anything below 1 also gives 0, and 4 or more
        // stays at 2.
        cmbSec->setCurrentIndex(mode < 1 ? 0 : qMin(mode - 1, 2));
        GetTextLock(true);
    });
    // Unlocking makes FingerClicked refuse this half-loaded person.
    if (!ok) {
        GetTextLock(false);
        return;
    }
    for (int slot : m_slots)
        if (slot > 0)
            SetFingerColour(slot, slot);
}

bool frmDeviceFinger_10::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        for (int i = 0; i < 10; ++i)
            if (watched == lblFinger[i]) {
                FingerClicked(i);
                return true;
            }
    return QMainWindow::eventFilter(watched, event);
}

void frmDeviceFinger_10::FingerClicked(int index)
{
    const int finger = index + 1;
    if (txtempID->text().isEmpty() || !txtempID->isReadOnly()) {
        info(QStringLiteral("지문등록 할 사원을 선택하십시오."), windowTitle());
        return;
    }
    // A click on a stored finger means deletion. The slot is freed only after GetDeleteFinger
    // succeeds, so the map keeps matching the database.
    for (int slot = 0; slot < 2; ++slot)
        if (m_slots[slot] == finger) {
            if (GetDeleteFinger(slot))
                m_slots[slot] = 0;
            return;
        }
    if (m_slots[0] == 0 || m_slots[1] == 0) {
        // Whitening the former choice is right because m_chosen is never a stored finger: the loop
        // above returns for those, and Scanner_Image clears m_chosen on storing. With slots {3,
        // 0}, clicking 5 and then 6 leaves 5 white and 6 green.
        if (m_chosen > 0)
            SetFingerColour(m_chosen, 0);
        m_chosen = finger;
        SetFingerColour(finger, 20);
        m_session->setTarget(txtempID->text(), m_kind, finger);
        ShowPrompt(1);
        GrayPic->clear();
        return;
    }
    info(QStringLiteral("사원별 지문등록은 2개까지 가능 합니다. 다시 확인 하십시오."), windowTitle());
}

bool frmDeviceFinger_10::GetDeleteFinger(int slot)
{
    if (txtempID->text().isEmpty() || m_row == 0)
        return false;
    if (!modError::AskYesNo(QStringLiteral("선택한 ") + txtempNm->text() + QStringLiteral("님의  지문을 삭제 하시겠습니까? "), 2))
        return false;
    const int finger = m_slots[slot];
    int count = 0;
    // On failure the colour, the count and the slot stay as they were.
    if (!modError::Trap([&] { count = modFingers::DeleteFinger(txtempID->text(), m_kind, finger); }))
        return false;
    SetFingerColour(finger, 0);
    fpSpread1->setText(6, m_row, QString::number(count));
    return true;
}

void frmDeviceFinger_10::Scanner_Image(const fingerprint::GreyImage &image)
{
    // An image without a chosen finger is dropped, not even shown.
    if (m_chosen == 0 || txtempID->text().isEmpty())
        return;
    // Blocks input while the session works, so the person and finger cannot be changed under it.
    // The window is enabled again before the result is tested, so a failure does not leave it
    // locked.
    setEnabled(false);
    ShowImage(image, nullptr);
    capture::Outcome out;
    const modScanner::Settings settings = modScanner::ScannerSettings();
    const bool ran = modError::Trap([&] { out = m_session->touch(image, settings); });
    setEnabled(true);
    if (!ran)
        return;
    // Cases other than Stored leave m_chosen set, so the same finger can be touched again without
    // a new click on the map.
    switch (out.kind) {
    case capture::Outcome::Ignored:
        break;
    case capture::Outcome::TooFewMinutiae:
        info(capture::TooFewMinutiaeText(out.minutiae, settings.minMinutiaCount), windowTitle());
        break;
    case capture::Outcome::Duplicate:
        info(capture::DuplicateText, windowTitle());
        GrayPic->clear();
        break;
    case capture::Outcome::Sampled:
        ShowPrompt(out.step);
        break;
    case capture::Outcome::Failed:
        ShowPrompt(5);
        break;
    case capture::Outcome::Stored:
        ShowImage(out.image, &out.features);
        // Takes slot 0 if it is empty, else slot 1. One is free, since FingerClicked sets m_chosen
        // only then. After a deletion {0, 7} becomes {4, 7}.
        m_slots[m_slots[0] == 0 ? 0 : 1] = m_chosen;
        SetFingerColour(m_chosen, m_chosen);
        if (m_row > 0)
            fpSpread1->setText(6, m_row, QString::number(out.fingerCount));
        // Slot 1 is filled last or was already full, so a value there means both are taken and
        // step 7 is shown; with {4, 0} it is step 6.
        ShowPrompt(m_slots[1] != 0 ? 7 : 6);
        // Ends the capture: further images are dropped until another finger is clicked.
        m_chosen = 0;
        m_session->setTarget(txtempID->text(), m_kind, 0);
        break;
    }
}

void frmDeviceFinger_10::ShowNewPanel(bool show)
{
    spInfo->setVisible(show);
    SSPanel1->setVisible(!show);
}

void frmDeviceFinger_10::cmdNew_Click()
{
    modError::Trap([this] {
        GetInitLoad();
        const QString next = modCdLt::NextEmployeeId();
        txtInsert1->setText(next);
        // The number may be overtyped but not lengthened: a proposal of eight digits allows eight
        // at most.
        txtInsert1->setMaxLength(int(next.size()));
        fpSpread1->setOperationMode(platform::ui::OperationMode::ReadOnly);
        ShowNewPanel(true);
        txtInsert1->setFocus();
    });
}

void frmDeviceFinger_10::cmdSave_Click()
{
    if (!modUtil::CheckRequiredText(txtInsert1, QStringLiteral("사원번호")) ||
        !modUtil::CheckRequiredText(txtInsert2, QStringLiteral("사원이름")))
        return;
    // The department name is taken from the combo only past index 0; otherwise it is left empty.
    modFingers::NewEmployee e {txtInsert1->text().trimmed(), txtInsert2->text().trimmed(),
                               modError::GetComboCode(cmbInsert1),
                               cmbInsert1->currentIndex() > 0 ? cmbInsert1->currentText() : QString(),
                               modError::GetComboCode(cmbInsert2)};
    bool exists = false;
    if (!modError::Trap([&] { exists = modFingers::EmployeeExists(e.empId); }))
        return;
    if (exists) {
        info(QStringLiteral("입력하신 사원번호는 중복적입니다. 다시 확인 하십시오. "), windowTitle());
        return;
    }
    if (!modError::AskYesNo(QStringLiteral("사원정보를 입력 하시겠습니까? "), 1))
        return;
    if (!modError::Trap([&] { modFingers::InsertWaitingEmployee(e); })) {
        ShowNewPanel(false);
        return;
    }
    fpSpread1->setFocus();
    // cmdNew_Click left m_row at 0, but a row may have been opened by double click while the form
    // was showing.
    if (m_row > 0)
        fpSpread1->setText(1, m_row, QStringLiteral("0"));
    // Added by hand instead of searching again, so the person appears even if the search would not
    // match. The last three values are the finger count 0, mode 1 and kind 0, the same kind as
    // m_kind below.
    const int row = term30ui::AppendPersonRow(
        fpSpread1, {e.empId, e.departmentName, e.name, QString(), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")});
    fpSpread1->setText(1, row, QStringLiteral("1"));
    modSpread::AlignListRow(fpSpread1, row, Columns);
    modSpread::GotoRow(fpSpread1, row);
    m_row = row;
    m_kind = 0;
    txtempID->setText(e.empId);
    txtempID->setProperty("tag", e.empId);
    txtempNm->setText(e.name);
    GetTextLock(true);
    lblCount->setText(QString::number(fpSpread1->maxRows()));
    ShowPrompt(1);
    txtInsert1->clear();
    txtInsert2->clear();
    ShowNewPanel(false);
}
