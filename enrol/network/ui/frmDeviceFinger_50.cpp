/*
 * Builds the main window for registering employees' fingerprints, passwords and cards, and handles
 * its actions. A search fills the grid from the database. Opening a row merges the server's user
 * with the database's employee into the edit boxes, and saving writes the server first and the
 * database second. m_loadedId ties these steps together: it holds the id of a user known to the
 * server, or "0" when there is none, and so decides between adding and modifying. m_fingerData
 * carries fingerprint data from loading or capture until it is saved. Server objects must be
 * created before connecting, and the group list loaded before a row is opened.
 */
#include "enrol/network/ui/frmDeviceFinger_50.h"

#include "core/modCdLt.h"
#include "core/modHyDroc.h"
#include "core/modMain.h"
#include "core/modTransper_Att.h"
#include "core/ui/frmSystem.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "porticowindows/modDevice_50_1.h"
#include "porticowindows/ui/modDevice_50_ui.h"
#include "enrol/network/modEnrol50.h"
#include "enrol/network/ui/frmDeviceOpt_50.h"
#include "enrol/network/ui/frmDeviceOpt_51.h"
#include "enrol/network/ui/frmDeviceSync_50.h"
#include "enrol/network/ui/frmDeviceSync_52.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "porticowindows/modServerUser.h"
#include "porticowindows/ui/fingerCapture.h"
#include "porticowindows/ui/frmDeviceSync_51.h"
#include "porticowindows/ui/userForm.h"
#include "platform/input/loginpassword.h"
#include "platform/input/stored.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Hands back the pointer it was given, with its own type, so a widget can be created, named and
// stored in a member in one expression.
template <typename W>
W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// The position of an entry is its grid column, counting from 0. The captions therefore line up
// with what GetDataList writes: the employee number in column 2 and the fingerprint mark in column
// 6. The untitled entries cover the check cell in column 1 and the values in columns 7 and 8.
// Moving an entry means changing the column numbers in GetDataList and GetData too.
const std::vector<modSpread::ListColumn> &listColumns()
{
    static const std::vector<modSpread::ListColumn> columns{{" ", 3.5, Qt::AlignCenter},
                                                            {"", 0, Qt::AlignCenter},
                                                            {"사원번호", 9, Qt::AlignCenter},
                                                            {"부서구분", 13, Qt::AlignLeft | Qt::AlignVCenter},
                                                            {"사원이름", 9, Qt::AlignLeft | Qt::AlignVCenter},
                                                            {"직위구분", 9, Qt::AlignLeft | Qt::AlignVCenter},
                                                            {"지문", 5, Qt::AlignCenter},
                                                            {"", 0, Qt::AlignCenter},
                                                            {"", 0, Qt::AlignCenter}};
    return columns;
}

// The first colour marks boxes the user cannot type in; the second marks an employee number the
// server could not load.
const QColor LockedColour(255, 255, 192);
const QColor NotOnServerColour(255, 128, 128);

// Changes only the Base role in a copy of the box's palette, so its text and other colours stay as
// they were.
void paint(QLineEdit *box, const QColor &colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

// Compares only the last three characters, so a stored "005" finds an item whose data is "E01005".
// The first match wins. An empty code or one without a match leaves the first item selected rather
// than the choice of the employee shown before.
void selectByCode(QComboBox *combo, const QString &code)
{
    combo->setCurrentIndex(0);
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toString().right(3) == code.right(3) && !code.isEmpty()) {
            combo->setCurrentIndex(i);
            return;
        }
}

} // namespace

frmDeviceFinger_50::frmDeviceFinger_50(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmDeviceFinger_50"));
    setWindowTitle(QStringLiteral("지문등록관리"));
    auto *central = new QWidget(this);
    setCentralWidget(central);

    fpSpread1 = named(new platform::ui::Grid(central), QStringLiteral("fpSpread1"));
    modSpread::InitListGrid(fpSpread1, listColumns());
    // The grid takes no row selection until it gets the focus; the gotFocus handler below then
    // switches it to single-row mode.
    fpSpread1->setOperationMode(platform::ui::OperationMode::ReadOnly);

    // GetDataList tests the position here, not the item data: the first entry searches active
    // employees, the second those who have left. Keep the order.
    cmbSearch1 = named(new QComboBox(central), QStringLiteral("cmbSearch1"));
    cmbSearch1->addItem(QStringLiteral("재직사원"), 1);
    cmbSearch1->addItem(QStringLiteral("퇴직사원"), 0);
    cmbSearch2 = named(new QComboBox(central), QStringLiteral("cmbSearch2"));
    cmbSearch3 = named(new QComboBox(central), QStringLiteral("cmbSearch3"));
    cmbSearch4 = named(new QComboBox(central), QStringLiteral("cmbSearch4"));
    cmbSearch4->addItem(QString(), 0);
    cmbSearch4->addItem(QStringLiteral("관리자"), 1);
    cmbSearch4->addItem(QStringLiteral("사용자"), 2);
    cmbSearch4->addItem(QStringLiteral("방문자"), 3);
    txtSearch1 = named(new QLineEdit(central), QStringLiteral("txtSearch1"));
    cmdOK = named(new QPushButton(QStringLiteral("검색"), central), QStringLiteral("cmdOK"));
    lblCount = named(new QLabel(QStringLiteral("0"), central), QStringLiteral("lblCount"));

    // Index meanings used throughout: txtInsert1 holds number, name and expiry date; txtAuthType
    // holds password, its confirmation and the card number.
    for (int i = 0; i < 3; ++i) {
        txtInsert1[i] = named(new QLineEdit(central), QStringLiteral("txtInsert1_%1").arg(i));
        txtAuthType[i] = named(new QLineEdit(central), QStringLiteral("txtAuthType_%1").arg(i));
    }
    cmbInsert1 = named(new QComboBox(central), QStringLiteral("cmbInsert1"));
    cmbInsert1->addItem(QStringLiteral("관리자"), 1);
    cmbInsert1->addItem(QStringLiteral("사용자"), 2);
    cmbInsert1->addItem(QStringLiteral("방문자"), 3);
    cmbInsert2 = named(new QComboBox(central), QStringLiteral("cmbInsert2"));
    cmbInsert3 = named(new QComboBox(central), QStringLiteral("cmbInsert3"));
    cmbInsert4 = named(new QComboBox(central), QStringLiteral("cmbInsert4"));
    chkInit = named(new QCheckBox(QStringLiteral("신규등록"), central), QStringLiteral("chkInit"));
    // Never shown: it carries the isview value of the employee last loaded, and onDateClicked
    // reads it to choose between retiring ("1") and deleting.
    txtDelete = named(new QLineEdit(QStringLiteral("1"), central), QStringLiteral("txtDelete"));
    txtDelete->hide();
    btnEnroll = named(new QPushButton(QStringLiteral("지문등록"), central), QStringLiteral("btnEnroll"));
    // The order matches the bits of the authentication mode that GetData tests: 1 for fingerprint,
    // 2 for password and 4 for card.
    const char *methods[] = {" 지문:", " 암호:", " 카드:"};
    for (int i = 0; i < 3; ++i)
        chkAuthType[i] = named(new QCheckBox(QString::fromUtf8(methods[i]), central), QStringLiteral("chkAuthType_%1").arg(i));
    TextRFExt = named(new QLineEdit(central), QStringLiteral("TextRFExt"));
    cmbAuthType = named(new QComboBox(central), QStringLiteral("cmbAuthType"));
    cmbAuthType->addItems({QStringLiteral("OR"), QStringLiteral("AND")});
    const auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (QLineEdit *box : {txtAuthType[0], txtAuthType[1]}) {
        box->setEchoMode(QLineEdit::Password);
        box->setMaxLength(platform::input::LoginPasswordLength);
        box->setValidator(digits);
    }
    TextRFExt->setMaxLength(3);
    // GetData puts the low 24 bits of the card value here. Their largest value is 16777215, which
    // is exactly eight digits.
    txtAuthType[2]->setMaxLength(8);
    // Card values come from the loaded record and cannot be typed, so both boxes are locked and
    // coloured to show it.
    for (QLineEdit *box : {TextRFExt, txtAuthType[2]}) {
        box->setReadOnly(true);
        paint(box, LockedColour);
    }
    // The method boxes sit beside their tick boxes rather than under captions: each carries its
    // own name and tip so that a screen reader says what it holds.
    for (auto [box, name] : {std::pair{txtAuthType[0], "암호"}, std::pair{txtAuthType[1], "암호 확인"},
                             std::pair{TextRFExt, "카드 시설코드"}, std::pair{txtAuthType[2], "카드번호"}}) {
        box->setAccessibleName(QString::fromUtf8(name));
        box->setToolTip(QString::fromUtf8(name));
    }

    cmdDeviceAdd = named(new QPushButton(QStringLiteral("단말기등록(&L)"), central), QStringLiteral("cmdDeviceAdd"));
    cmdDelete = named(new QPushButton(QStringLiteral("퇴직처리(&A)"), central), QStringLiteral("cmdDelete"));
    cmdSave = named(new QPushButton(QStringLiteral("적용(&S)"), central), QStringLiteral("cmdSave"));
    cmdExt = named(new QPushButton(QStringLiteral("닫기(&X)"), central), QStringLiteral("cmdExt"));
    // Holds the calendar for choosing the leaving date. It stays hidden until cmdDelete is
    // pressed, and clicking a day in it starts the retirement or deletion.
    spRetire = named(new QWidget(central), QStringLiteral("spRetire"));
    MonthView1 = named(new QCalendarWidget(spRetire), QStringLiteral("MonthView1"));
    auto *retireBox = new QVBoxLayout(spRetire);
    retireBox->addWidget(new QLabel(QStringLiteral("[퇴사일자를 선택]"), spRetire));
    retireBox->addWidget(MonthView1);
    spRetire->hide();

    // Layout: the list on the left; the search, the user and the calendar on the right.
    auto *search = new QGroupBox(central);
    auto *searchGrid = new QGridLayout(search);
    // Puts the caption in column c and its input in c + 1, so each pair takes two columns. The
    // inputs were created under the central widget; adding them to this layout makes the group box
    // their parent.
    const auto searchRow = [&](int r, int c, QWidget *input, const char *caption) {
        searchGrid->addWidget(platform::ui::captionFor(input, QString::fromUtf8(caption), search), r, c);
        searchGrid->addWidget(input, r, c + 1);
    };
    searchRow(0, 0, cmbSearch1, "재직구분:");
    searchRow(0, 2, cmbSearch2, "부서구분:");
    searchRow(1, 0, cmbSearch3, "사원구분:");
    searchRow(1, 2, cmbSearch4, "관리구분:");
    searchRow(2, 0, txtSearch1, "사원이름:");
    searchGrid->addWidget(cmdOK, 2, 3);
    auto *user = new QGroupBox(QStringLiteral("사용자 정보"), central);
    auto *userGrid = new QGridLayout(user);
    const auto userRow = [&](int r, QWidget *input, const char *caption) {
        userGrid->addWidget(platform::ui::captionFor(input, QString::fromUtf8(caption), user), r, 0);
        userGrid->addWidget(input, r, 1);
    };
    userRow(0, txtInsert1[0], "사원번호:");
    userGrid->addWidget(chkInit, 0, 2);
    userRow(1, txtInsert1[1], "사원이름:");
    userRow(2, cmbInsert1, "사용권한:");
    userRow(3, cmbInsert2, "부서구분:");
    userRow(4, cmbInsert3, "사원구분:");
    userRow(5, cmbInsert4, "그룹구분:");
    userRow(6, txtInsert1[2], "만기일자:");
    auto *auth = new QGroupBox(QStringLiteral("인증정보"), central);
    auto *authGrid = new QGridLayout(auth);
    authGrid->addWidget(chkAuthType[0], 0, 0);
    authGrid->addWidget(btnEnroll, 0, 1);
    authGrid->addWidget(chkAuthType[1], 1, 0);
    authGrid->addWidget(txtAuthType[0], 1, 1);
    authGrid->addWidget(txtAuthType[1], 1, 2);
    authGrid->addWidget(chkAuthType[2], 2, 0);
    authGrid->addWidget(TextRFExt, 2, 1);
    authGrid->addWidget(txtAuthType[2], 2, 2);
    authGrid->addWidget(platform::ui::captionFor(cmbAuthType, QStringLiteral("인증타입:"), auth), 3, 0);
    authGrid->addWidget(cmbAuthType, 3, 1);
    auto *count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("검색인원:"), central));
    count->addWidget(lblCount);
    count->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(fpSpread1, 1);
    left->addLayout(count);
    auto *right = new QVBoxLayout;
    right->addWidget(search);
    right->addWidget(user);
    right->addWidget(auth);
    right->addWidget(spRetire);
    right->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(left, 3);
    top->addLayout(right, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {cmdDeviceAdd, cmdDelete, cmdSave, cmdExt}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(central);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(1000, 640);

    QMenu *file = menuBar()->addMenu(QStringLiteral("파일(&F)"));
    file->addAction(QStringLiteral("서버설정 ..."), this, [] {
        frmSystem dialog;
        dialog.exec();
    });
    // Connecting from the menu refreshes the groups but does not run the search; only the call at
    // the end of the constructor does both. setConnected disables this entry once a connection
    // stands.
    mnuFileDBConn = file->addAction(QStringLiteral("서버연결 .."), this, [this] { connectServer(false); });
    mnuFileDBConn->setObjectName(QStringLiteral("mnuFileDBConn"));
    file->addSeparator();
    file->addAction(QStringLiteral("종료 ...(&X)"), this, &QWidget::close);
    QMenu *settings = menuBar()->addMenu(QStringLiteral("설정(&V)"));
    mnuSettings = settings->menuAction();
    settings->addAction(QStringLiteral("옵션 설정(&O) ..."), this, [] {
        frmDeviceOpt_50 window(modMain::MainForm);
        window.exec();
    });
    settings->addAction(QStringLiteral("지문인식기 설정(&P) ..."), this, [] {
        frmDeviceOpt_51 window(modMain::MainForm);
        window.exec();
    });
    settings->addSeparator();
    settings->addAction(QStringLiteral("인증장비 관리 ..."), this, [] {
        frmDeviceSync_51 window;
        window.exec();
    });
    settings->addAction(QStringLiteral("사용자 동기화 ..."), this, [] {
        frmDeviceSync_52 window;
        window.exec();
    });

    connect(cmdOK, &QPushButton::clicked, this, [this] { GetDataList(); });
    connect(fpSpread1, &platform::ui::Grid::doubleClickedAt, this, [this](int, int row) { GetData(row); });
    connect(fpSpread1, &platform::ui::Grid::enterPressed, this, [this](int, int row) { GetData(row); });
    // Returning to the list also closes the calendar, so a date is not picked for one employee
    // while another is being chosen.
    connect(fpSpread1, &platform::ui::Grid::gotFocus, this, [this] {
        fpSpread1->setOperationMode(platform::ui::OperationMode::SingleRow);
        spRetire->hide();
    });
    // toggled also fires when code changes the tick. Unticking it in GetDataList or GetData
    // therefore runs onNewRegistration at once and clears the form, which is why both do it before
    // they fill anything in.
    connect(chkInit, &QCheckBox::toggled, this, &frmDeviceFinger_50::onNewRegistration);
    connect(chkAuthType[0], &QCheckBox::toggled, btnEnroll, &QWidget::setEnabled);
    connect(btnEnroll, &QPushButton::clicked, this, &frmDeviceFinger_50::onEnroll);
    connect(cmdSave, &QPushButton::clicked, this, &frmDeviceFinger_50::onSave);
    // Nothing is removed by this button itself. It only opens the calendar; the work starts in
    // onDateClicked.
    connect(cmdDelete, &QPushButton::clicked, this, [this] {
        spRetire->show();
        MonthView1->setFocus();
    });
    connect(MonthView1, &QCalendarWidget::clicked, this, &frmDeviceFinger_50::onDateClicked);
    connect(cmdDeviceAdd, &QPushButton::clicked, this, [this] {
        // With "0" there is no user on the server to add to a device.
        if (m_loadedId == QLatin1String("0"))
            return;
        // The id travels through this shared variable, so it has to be set before the window is
        // constructed.
        modMain::PopupArg = m_loadedId;
        frmDeviceSync_50 window(modMain::MainForm ? modMain::MainForm : this);
        window.setWindowTitle(txtInsert1[1]->text() + QStringLiteral(" 단말기 추가"));
        window.exec();
    });
    connect(cmdExt, &QPushButton::clicked, this, &QWidget::close);
    platform::ui::installInputBehaviour(this);

    // The code lists are filled before GetInitDevice runs, because that selects the first item in
    // them. The search boxes and the edit boxes draw on the same two code groups, E01 and E06.
    modError::Trap([this] {
        if (modMain::DbConn().state() != platform::db::Connection::State::Open)
            modMain::OpenDatabase();
        modCdLt::FillCodeCombo(cmbSearch2, QStringLiteral("E01"), modCdLt::CodeOrder::Name,  1);
        modCdLt::FillCodeCombo(cmbSearch3, QStringLiteral("E06"), modCdLt::CodeOrder::Code,  1);
        modCdLt::FillCodeCombo(cmbInsert2, QStringLiteral("E01"), modCdLt::CodeOrder::Name,  1);
        modCdLt::FillCodeCombo(cmbInsert3, QStringLiteral("E06"), modCdLt::CodeOrder::Code,  1);
    });
    // The fingerprint tick starts off, so the setChecked(false) in GetInitDevice changes nothing
    // and emits no toggled signal. Without this line the button would stay enabled beside an empty
    // tick box.
    btnEnroll->setEnabled(false);
    GetInitDevice();
    modDevice_50_1::CreateServerObjects();
    connectServer(true);
}

// Counterpart of CreateServerObjects in the constructor.
frmDeviceFinger_50::~frmDeviceFinger_50()
{
    modDevice_50_1::ReleaseServerObjects();
}

void frmDeviceFinger_50::tell(const QString &text)
{
    platform::ui::prompter().message(text, platform::ui::MessageIcon::Information, windowTitle());
}

// Enables the actions that need the server. During loading, the GetDataList that follows disables
// cmdDeviceAdd and cmdDelete again until a row is opened. After connecting from the menu they stay
// enabled, and their handlers check for "0" or an empty number themselves.
void frmDeviceFinger_50::setConnected(bool connected)
{
    for (QWidget *w : std::initializer_list<QWidget *>{cmdOK, cmdSave, cmdDeviceAdd, cmdDelete})
        w->setEnabled(connected);
    // The settings windows set the nodes and the server up: all rights only, and without a login
    // they would only fail on the link.
    bool setsUp = false;
    // setsUp stays false unless the permission check completes, so an error during the check
    // leaves the settings menu disabled.
    if (connected)
        modError::Trap([&] { setsUp = modDevice_50_1::ServerWorkAllowed(modDevice_50_1::ServerWork::Setup); });
    mnuSettings->setEnabled(setsUp);
    mnuFileDBConn->setEnabled(!connected);
}

// Sets the buttons for either outcome, then loads data only when connected. Groups come before the
// list because GetData looks up a user's group in cmbInsert4.
void frmDeviceFinger_50::connectServer(bool atLoad)
{
    const bool connected = modDevice_50_1::ConnectServer(modDevice_50_1::ServerWork::Users);
    setConnected(connected);
    if (!connected)
        return;
    modError::Trap([&] {
        GetOfficeSync();
        if (atLoad)
            GetDataList();
    });
}

// Keeps the read-only state and the colour of the number box in step. Unlocking restores the
// window's own base colour.
void frmDeviceFinger_50::lockEmpId(bool locked)
{
    txtInsert1[0]->setReadOnly(locked);
    paint(txtInsert1[0], locked ? LockedColour : palette().color(QPalette::Base));
}

// Returns the form to "no user loaded". It runs at start, before each search and on each change of
// the new-registration tick, so it must not depend on a row or a connection.
void frmDeviceFinger_50::GetInitDevice()
{
    cmdDelete->setEnabled(false);
    cmdDeviceAdd->setEnabled(false);
    // "0" makes onSave ask the server whether the typed number exists before it chooses between
    // adding and modifying.
    m_loadedId = QStringLiteral("0");
    m_fingerData.clear();
    lockEmpId(true);
    txtInsert1[0]->clear();
    txtInsert1[1]->clear();
    // Stands for no expiry; GetData falls back to the same date when a record has none.
    txtInsert1[2]->setText(QStringLiteral("9999-12-31"));
    for (QComboBox *c : {cmbInsert1, cmbInsert2, cmbInsert3})
        c->setCurrentIndex(0);
    for (QLineEdit *b : {TextRFExt, txtAuthType[0], txtAuthType[1], txtAuthType[2]})
        b->clear();
    // A new user starts with password alone. Clearing the fingerprint tick also disables btnEnroll
    // through its toggled connection.
    chkAuthType[0]->setChecked(false);
    chkAuthType[1]->setChecked(true);
    chkAuthType[2]->setChecked(false);
    cmbAuthType->setCurrentIndex(0);
}

// Runs for ticking and unticking alike. Both clear the form, but only ticking opens the number box
// and proposes the next number.
void frmDeviceFinger_50::onNewRegistration()
{
    GetInitDevice();
    if (!chkInit->isChecked())
        return;
    lockEmpId(false);
    modError::Trap([this] {
        const QString next = modCdLt::NextEmployeeId();
        txtInsert1[0]->setText(next);
        // The proposed number can be overtyped, but not with a longer one: a proposal of
        // "00000012" limits the box to eight characters.
        txtInsert1[0]->setMaxLength(next.size());
    });
}

// Rebuilds the list from the server. The blank entry with id 0 means no group and is also where
// GetData falls back when a user's group is not listed.
void frmDeviceFinger_50::GetOfficeSync()
{
    cmbInsert4->clear();
    cmbInsert4->addItem(QString(), 0);
    for (const portico::Group &group : modDevice_50_1::server().groups())
        cmbInsert4->addItem(group.name, group.id);
    cmbInsert4->setCurrentIndex(0);
}

// Clears the form, collects the search conditions and refills the grid. Whatever was loaded for
// editing is dropped, including captured fingerprint data that has not been saved.
void frmDeviceFinger_50::GetDataList()
{
    modError::Trap([this] {
        GetInitDevice();
        modEnrol50::Search search;
        search.active = cmbSearch1->currentIndex() == 0;
        // Position 0 means no choice was made, so the field keeps its default and no code is read
        // from the combo.
        if (cmbSearch2->currentIndex() > 0)
            search.staff = modError::GetComboCode(cmbSearch2);
        if (cmbSearch3->currentIndex() > 0)
            search.service = modError::GetComboCode(cmbSearch3);
        search.level = cmbSearch4->currentData().toInt();
        search.name = txtSearch1->text();
        if (chkInit->isChecked())
            chkInit->setChecked(false);
        spRetire->hide();
        // Rows are fetched before the grid is emptied, so a search that throws leaves the previous
        // list and count on screen.
        const auto rows = modEnrol50::SearchEmployees(search);
        fpSpread1->setMaxRows(0);
        for (const auto &r : rows) {
            // Data rows count from 1. Row 0 is the header, and its height is copied to each new
            // row.
            const int row = fpSpread1->maxRows() + 1;
            fpSpread1->setMaxRows(row);
            fpSpread1->setRowHeight(row, fpSpread1->rowHeight(0));
            fpSpread1->setCellType(1, row, platform::ui::CellType::Check);
            // The order must follow the columns: item 0 goes to column 2 and item 6 to column 8.
            // GetData reads the employee number back from column 2.
            const QString cells[] = {r.empid, r.staffname, r.name, r.statname, r.finger, r.plusf1, r.level};
            for (int c = 0; c < 7; ++c)
                fpSpread1->setText(c + 2, row, cells[c]);
            modSpread::AlignListRow(fpSpread1, row, listColumns());
        }
        lblCount->setText(QString::number(rows.size()));
    });
}

// Loads one employee from two sources. A user found on the server supplies name, expiry, level,
// card and mode; otherwise the database does. Department and employee type come from the database
// in both cases.
void frmDeviceFinger_50::GetData(int row)
{
    modError::Trap([&] {
        if (chkInit->isChecked())
            chkInit->setChecked(false);
        spRetire->hide();
        m_fingerData.clear();
        TextRFExt->clear();
        txtAuthType[2]->clear();
        // The header row and rows without a number yield an empty id, and the method stops with
        // the remaining boxes untouched.
        const QString empid = row >= 1 ? fpSpread1->text(2, row) : QString();
        if (empid.isEmpty())
            return;
        portico::Client &server = modDevice_50_1::server();
        portico::User u = server.loadUser(empid);
        // Kept in a variable because the fingerprint request below sets lastError anew, while the
        // later steps still need to know whether the user himself was found.
        const bool onServer = server.lastError() == 0;
        QString name, expiry, password;
        int level = 0, mode = 0;
        qint32 card = 0;
        if (!onServer) {
            // Not on the server: no group of the last user shown carries over.
            m_groupValue = 0;
            m_loadedId = QStringLiteral("0");
            cmdDeviceAdd->setEnabled(false);
            paint(txtInsert1[0], NotOnServerColour);
        } else {
            name = u.name;
            expiry = u.expiry.isValid() ? u.expiry.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("9999-12-31");
            level = u.level;
            password = u.password;
            card = u.card;
            m_groupValue = u.groupId;
            mode = u.authMode;
            const QString data = server.fingerprintData(empid);
            m_loadedId = empid;
            paint(txtInsert1[0], LockedColour);
            // A failed fingerprint request does not stop the load. m_fingerData stays empty, and
            // onSave then refuses fingerprint authentication until prints are captured.
            if (server.lastError() != 0)
                tell(QStringLiteral("%1 [%2]").arg(server.lastErrorText()).arg(server.lastError()));
            else
                m_fingerData = data;
        }
        // findData gives -1 for a group that is not in the list; the blank entry is shown instead.
        const int group = cmbInsert4->findData(m_groupValue);
        cmbInsert4->setCurrentIndex(group < 0 ? 0 : group);
        cmdDeviceAdd->setEnabled(onServer);
        cmdDelete->setEnabled(true);
        const modEnrol50::Employee e = modEnrol50::LoadEmployee(empid);
        if (e.found) {
            selectByCode(cmbInsert2, e.staff);
            selectByCode(cmbInsert3, e.service);
            if (!onServer) {
                name = e.name;
                expiry = e.enddate.isEmpty() ? QStringLiteral("9999-12-31") : e.enddate;
                password = modHyDroc::DecodeText(e.empcd, modHyDroc::PasswordKey);
                card = e.barcode.isEmpty() ? 0 : qint32(modHyDroc::DecodeText(e.barcode, modHyDroc::PasswordKey).toLongLong());
                mode = e.plusf1;
                // The level is in the last three characters, so a code ending in "002" gives 2. An
                // employee without a code counts as an ordinary user, which is level 2 in
                // cmbInsert1.
                level = e.admin.isEmpty() ? 2 : qRound(e.admin.right(3).toDouble());
            } else if (password.isEmpty()) {
                // The server keeps passwords only as hashes; the boxes show the database's copy,
                // except the default PIN that stands for no password.
                const QString stored = modHyDroc::DecodeText(e.empcd, modHyDroc::PasswordKey);
                password = stored == modHyDroc::DefaultPin ? QString() : stored;
            }
            // An isview of "1" offers retirement and allows saving. Any other value offers
            // deletion and blocks saving. The value is kept in txtDelete so that the calendar
            // click follows what the button says.
            cmdDelete->setText(e.isview == QLatin1String("1") ? QStringLiteral("퇴직처리(&A)") : QStringLiteral("삭제처리(&D)"));
            cmdSave->setEnabled(e.isview == QLatin1String("1"));
            txtDelete->setText(e.isview);
        }
        txtInsert1[0]->setText(empid);
        txtInsert1[1]->setText(name);
        txtInsert1[2]->setText(expiry);
        // Selects level 2 first, so a level missing from the combo, such as 0, does not leave the
        // previous employee's level showing.
        cmbInsert1->setCurrentIndex(1);
        const int levelIndex = cmbInsert1->findData(level);
        if (levelIndex >= 0)
            cmbInsert1->setCurrentIndex(levelIndex);
        // Both boxes get the same text, so an unchanged password can be saved without retyping the
        // confirmation.
        txtAuthType[0]->setText(password);
        txtAuthType[1]->setText(password);
        // Splits the card value into its low 24 bits and the part above them. 33555666 is 2 *
        // 16777216 + 1234, so TextRFExt shows 2 and the card box 1234. With 0 both boxes stay
        // empty, as cleared above.
        if (card != 0) {
            const qint32 part = card & 0xFFFFFF;
            txtAuthType[2]->setText(QString::number(part));
            TextRFExt->setText(QString::number((qint64(card) - part) / 16777216));
        }
        // The low three bits choose the methods, and 128 means any one of them is enough. 131 is
        // 128 + 2 + 1: fingerprint or password. 3 is the same pair with both required. A mode not
        // listed, such as 0, leaves the ticks and the type as they were.
        static const int modes[] = {1, 2, 4, 3, 5, 6, 7, 131, 133, 134};
        if (std::find(std::begin(modes), std::end(modes), mode) != std::end(modes)) {
            chkAuthType[0]->setChecked(mode & 1);
            chkAuthType[1]->setChecked(mode & 2);
            chkAuthType[2]->setChecked(mode & 4);
            cmbAuthType->setCurrentIndex(mode & 128 ? 0 : 1);
        }
    });
}

// The capture stays in memory until onSave sends it. An unsuccessful capture keeps the data held
// before.
void frmDeviceFinger_50::onEnroll()
{
    const fingerCapture::Result result = fingerCapture::Enrol(this, modDevice_50_1::server().serverSettings().fingersPerUser);
    if (result.error == 0)
        m_fingerData = result.data;
}

// Checks the input, asks for confirmation, then writes the user, the fingerprints and the database
// record in that order. Each failed step returns, so the database is not written after the server
// has refused.
void frmDeviceFinger_50::onSave()
{
    modError::Trap([this] {
        const userForm::Controls controls{txtInsert1, cmbInsert1, cmbInsert2, cmbInsert3, chkAuthType, txtAuthType, cmbAuthType};
        const modDevice_50_2::UserForm f = userForm::Read(controls);
        if (!userForm::Validate(controls, f, windowTitle()))
            return;
        // Data loaded with the user counts as well, so an existing user need not be captured again
        // to save other changes.
        if (f.byFinger && m_fingerData.isEmpty()) {
            tell(QStringLiteral("지문을 입력하지 않았습니다. 다시 확인 하십시오. "));
            return;
        }
        // Refused before the server is changed: the server would otherwise keep what the
        // database may not.
        const portico::User asTyped = modDevice_50_2::ServerUser(f, QString(), 0);
        if (const auto refusal = modDevice_50_2::SaveRefusal(asTyped, modMain::UserId)) {
            tell(*refusal);
            return;
        }
        portico::Client &server = modDevice_50_1::server();
        const QString typed = f.empId.trimmed();
        QString question = QStringLiteral("사원정보 및 지문정보를 수정 하시겠습니까? ");
        // Nothing is loaded, yet the typed number may already exist on the server. If it does, the
        // question speaks of changing instead of registering, and the save below modifies that
        // user instead of adding a second one.
        if (m_loadedId == QLatin1String("0")) {
            server.loadUser(typed);
            if (server.lastError() != 0)
                question = QStringLiteral("사원정보 및 지문정보를 등록 하시겠습니까? ");
            else
                m_loadedId = typed;
        }
        if (!modError::AskYesNo(question, 1))
            return;
        // Built again for the actual save, now with the card's upper part and the chosen group,
        // which the check above left empty.
        portico::User user = modDevice_50_2::ServerUser(f, TextRFExt->text(), cmbInsert4->currentData().toInt());
        // The user goes without marks: the save makes him an all-rights administrator (level 1)
        // or withdraws every administrator row he holds, so Horadesk gives him no mark after it,
        // and none he held before is written back.
        if (m_loadedId != QLatin1String("0"))
            server.modifyUser(user);
        else
            server.addUser(user);
        if (const qint32 error = server.lastError(); error != 0) {
            // A refusal about the user himself rather than his number: the server's words say what to change.
            const bool aboutUser = error == portico::ErrLastAdministrator || error == portico::ErrFieldTooLong ||
                                   error == portico::ErrNotPermitted;
            tell(aboutUser ? QStringLiteral("%1 [%2]").arg(server.lastErrorText()).arg(error)
                           : QStringLiteral("사원번호가 중복 또는 자리수가 맞지 않습니다. 다시 확인 하십시오. [%1]").arg(error));
            return;
        }
        // SaveUser gets 1 when fingerprint data was stored and 0 otherwise; it is not the number
        // of fingers captured.
        int fingerCount = 0;
        if (!m_fingerData.isEmpty() && f.byFinger) {
            server.storeFingerprintData(typed, m_fingerData);
            // By now the user is on the server but not yet in the database. Saving again completes
            // the work: for a new user m_loadedId is still "0", so the lookup above finds him and
            // the save becomes a modification.
            if (server.lastError() != 0) {
                tell(QStringLiteral("%1 [%2]").arg(server.lastErrorText()).arg(server.lastError()));
                return;
            }
            fingerCount = 1;
        }
        // Set once the server holds everything, so the next save of this form modifies the user.
        m_loadedId = typed;
        // The program's own credentials follow only when the saved user is the one it runs for.
        modDevice_50_2::SaveUser(f, user, fingerCount, typed == modMain::UserId, modMain::UserId);
        cmdDeviceAdd->setEnabled(true);
    });
}

// Retires or deletes the employee in the number box as of the clicked day. The calendar closes
// afterwards even if the step was refused or declined, so another try starts from the button
// again.
void frmDeviceFinger_50::onDateClicked(const QDate &date)
{
    const QString empid = txtInsert1[0]->text().trimmed();
    if (empid.isEmpty())
        return;
    modError::Trap([&] {
        const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
        const bool reload = txtDelete->text() == QLatin1String("1") ? GetRetire(empid, day) : GetDelete(empid, day);
        if (reload) {
            // The position is read before GetDataList empties the grid. The row above the removed
            // one is then selected: 5 becomes 4, while 1 stays 1.
            const int active = fpSpread1->activeRow();
            QApplication::processEvents();
            GetDataList();
            modSpread::GotoRow(fpSpread1, std::max(1, active - 1));
        }
    });
    spRetire->hide();
}

// Returns true only when the list needs reloading. All checks and the question come before the
// first change, and the devices come before the database.
bool frmDeviceFinger_50::GetRetire(const QString &empid, const QString &date)
{
    const modEnrol50::Employee e = modEnrol50::LoadEmployee(empid);
    // A record without a hiring date is treated like a missing one, since RetireInDatabase needs
    // that date.
    if (!e.found || e.insdate.isEmpty()) {
        tell(QStringLiteral("선택사원은 인사정보에 없습니다. 다시 확인 하십시오. "));
        return false;
    }
    const QDate hired = platform::input::storedDate(e.insdate);
    const QDate leaving = platform::input::storedDate(date);
    // The leaving day must come after the hiring day: the same day gives 0 and is refused, the
    // next day gives 1 and passes. A hiring date that cannot be read skips the comparison.
    if (hired.isValid() && hired.daysTo(leaving) <= 0) {
        tell(QStringLiteral("퇴사일자가 입사일자보다 작습니다. 다시 확인 하십시오. "));
        return false;
    }
    if (const QString refusal = modTransper_Att::WithdrawalRefusal(empid, modMain::UserId); !refusal.isEmpty()) {
        tell(refusal);
        return false;
    }
    if (!modError::AskYesNo(QStringLiteral("삭제 할 경우 단말기목록에서 삭제 됩니다. \r\n\r\n%1님을 [%2]일자로 퇴사처리 하시겠습니까?  ")
                                .arg(txtInsert1[1]->text(), date),
                            2))
        return false;
    // The outcome may carry a message even when it succeeded, so the message is shown before ok is
    // tested. A failure ends here with the database record unchanged.
    const modDevice_50_1::Outcome outcome = modDevice_50_1::RemoveUserFromNodes(empid, date);
    if (!outcome.message.isEmpty())
        platform::ui::info(outcome.message);
    if (!outcome.ok)
        return false;
    // An employee whose record is no longer active needs no second retirement entry; the list is
    // still reloaded because the devices were changed.
    if (e.isview != QLatin1String("1"))
        return true;
    modEnrol50::RetireInDatabase(empid, e.insdate, date);
    cmdDeviceAdd->setEnabled(false);
    return true;
}

// Removes the employee entirely, unlike GetRetire, which records a leaving date. The date here
// appears only in the question and is not stored.
bool frmDeviceFinger_50::GetDelete(const QString &empid, const QString &date)
{
    if (!modEnrol50::LoadEmployee(empid).found) {
        tell(QStringLiteral("선택사원은 인사정보에 없습니다. 다시 확인 하십시오. "));
        return false;
    }
    if (const QString refusal = modTransper_Att::WithdrawalRefusal(empid, modMain::UserId); !refusal.isEmpty()) {
        tell(refusal);
        return false;
    }
    if (!modError::AskYesNo(
            QStringLiteral("삭제 할 경우 사원정보, 지문정보, 기록정보 등 모든정보가 삭제 됩니다. \r\n\r\n%1님을 [%2]일자로 삭제처리 하시겠습니까?  ")
                .arg(txtInsert1[1]->text(), date),
            2))
        return false;
    // The server goes first: if it fails, the database record stays, so the employee can still be
    // found and the deletion repeated. The outcome's message is shown only on failure.
    const modDevice_50_1::Outcome outcome = modDevice_50_1::DeleteServerUser(empid);
    if (!outcome.ok) {
        platform::ui::info(outcome.message);
        return false;
    }
    modEnrol50::DeleteInDatabase(empid);
    cmdDeviceAdd->setEnabled(false);
    return true;
}
