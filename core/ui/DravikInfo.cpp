/*
 * Runs the login dialog from a LoginProfile, which supplies the wording, the workplace list and
 * the login call. The constructor builds the widgets and ends in Form_Load, which fills them. A
 * press of cmdAdmin clears modMain::UserId, may offer to create a first administrator, and then
 * goes through Match_Info, whose switch on the outcome either moves the focus for another try or
 * accepts. Closing passes through done(), which reads modMain::UserId to tell a login from an
 * abandoned window. Lookups that may fail run inside modError::Trap, and a failed one during an
 * attempt leaves the window open.
 */
#include "core/ui/DravikInfo.h"

#include "core/modInitSetting.h"
#include "core/modLogin.h"
#include "core/modMain.h"
#include "core/ui/frmLPwdNew.h"
#include "core/ui/frmSystem.h"
#include "core/ui/modError.h"
#include "core/ui/modUtil.h"
#include "platform/input/loginpassword.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVersionNumber>

namespace {

// The picture beside the input panel: a fingerprint drawn in the program's blue.
QPixmap loginPicture()
{
    QPixmap pix(120, 150);
    pix.fill(QColor(232, 240, 250));
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 90, 170), 2.2));
    const QPointF c(60, 70);
    // Seven nested arcs, each taller than wide: the first is 12 by 15 pixels, the last 84 by 105.
    // Qt counts arc angles in sixteenths of a degree, hence the factors of 16. The first arc runs
    // from -13 to 193 degrees and the last from -31 to 211, so all are open at the bottom and
    // symmetric about the vertical.
    for (int i = 1; i <= 7; ++i) {
        const double r = 6.0 * i;
        const int start = -10 - i * 3;
        p.drawArc(QRectF(c.x() - r, c.y() - r * 1.25, 2 * r, 2.5 * r), start * 16, (200 + i * 6) * 16);
    }
    p.setPen(QColor(40, 90, 170));
    QFont f = p.font();
    f.setBold(true);
    f.setPointSize(10);
    p.setFont(f);
    p.drawText(QRect(0, 122, 120, 24), Qt::AlignCenter, QStringLiteral("Horalux"));
    return pix;
}

} // namespace

// The functions stored here run only when the window calls them, so the version, the workplaces
// and the last number are read at that time. The behaviour flags are left at their defaults in
// LoginProfile.
LoginProfile DravikInfo::DeskProfile()
{
    LoginProfile p;
    p.caption = QStringLiteral("Horalux Portico");
    p.versionLine = [] {
        // Only the first two parts are shown and the x is literal text: 3.2.15 would read "Ver.
        // 3.2.x".
        const QVersionNumber v = QVersionNumber::fromString(modError::ProgramVersion());
        return QStringLiteral("지문인식 근태관리 ( Ver. %1.%2.x )").arg(v.majorVersion()).arg(v.minorVersion());
    };
    p.workplaces = [] {
        std::vector<modCdLt::ComboEntry> out;
        for (const auto &w : modLogin::Workplaces())
            out.push_back({w.name, w.number});
        return out;
    };
    p.login = [](const QString &compCode, const QString &id, const QString &password, const modLogin::Announce &announce) {
        return modLogin::Login(compCode, id, password, announce);
    };
    p.lastLoginId = [] { return modLogin::LastLoginId(); };
    return p;
}

DravikInfo::DravikInfo(QWidget *parent, LoginProfile profile) : QDialog(parent), m_profile(std::move(profile))
{
    setObjectName(QStringLiteral("DravikInfo"));
    setWindowTitle(m_profile.caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    cmbCompany = new platform::ui::CodeCombo(this);
    cmbCompany->setObjectName(QStringLiteral("cmbCompany"));
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setMaxLength(15);
    txtPassword = modUtil::PasswordBox(this, QStringLiteral("txtPassword"));
    txtPassword->setMaxLength(platform::input::LoginPasswordLength);
    cmdAdmin = new QPushButton(QStringLiteral("로그인"), this);
    cmdAdmin->setObjectName(QStringLiteral("cmdAdmin"));
    cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdInput = new QPushButton(QStringLiteral("서버설정"), this);
    cmdInput->setObjectName(QStringLiteral("cmdInput"));
    // Buttons in a dialog are auto-default unless told otherwise, and Enter could then press one
    // from any box. With this off, the default button is only what setDefault makes it.
    for (QPushButton *b : {cmdAdmin, cmdCancel, cmdInput})
        b->setAutoDefault(false);
    lblVer = new QLabel(this);
    lblVer->setObjectName(QStringLiteral("lblVer"));
    lblVer->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    lblDevice = new QLabel(this);
    lblDevice->setObjectName(QStringLiteral("lblDevice"));
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picLogo"));
    picture->setPixmap(loginPicture());
    picture->setFrameShape(QFrame::StyledPanel);

    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto *inputs = new QGridLayout(panel);
    int row = 0;
    // The caption uses row and the input then advances it, so both land on the same grid line.
    for (auto [input, caption] : {std::pair<QWidget *, const char *>{cmbCompany, "사업장명 :"},
                                  std::pair<QWidget *, const char *>{txtUserName, "관리번호 :"},
                                  std::pair<QWidget *, const char *>{txtPassword, "관리암호 :"}}) {
        inputs->addWidget(platform::ui::captionFor(input, QString::fromUtf8(caption), panel), row, 0);
        inputs->addWidget(input, row++, 1);
    }
    cmbCompany->setMinimumWidth(180);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdInput);
    buttons->addStretch();
    buttons->addWidget(cmdAdmin);
    buttons->addWidget(cmdCancel);
    auto *right = new QVBoxLayout;
    right->addWidget(lblVer);
    right->addWidget(panel);
    right->addWidget(lblDevice);
    lblDevice->setVisible(m_profile.showsDeviceModel);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignTop);
    layout->addLayout(right);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdAdmin, &QPushButton::clicked, this, &DravikInfo::cmdAdmin_Click);
    // Proceed is cleared here whatever modMain::UserId holds, while done() clears it only when
    // that is empty.
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        modMain::Proceed = false;
        reject();
    });
    connect(cmdInput, &QPushButton::clicked, this, &DravikInfo::cmdInput_Click);
    platform::ui::installInputBehaviour(this);
    // Needed for eventFilter to see the password box's focus events.
    txtPassword->installEventFilter(this);
    // Comes last because it writes into the widgets created above.
    Form_Load();
}

void DravikInfo::Form_Load()
{
    lblVer->setText(m_profile.versionLine());
    lblDevice->setText(QStringLiteral("Device Model. ") + modInitSetting::TerminalModelName());
    txtUserName->setText(m_profile.lastLoginId());
    modError::Trap([this] {
        cmbCompany->clear();
        for (const auto &w : m_profile.workplaces())
            cmbCompany->addEntry(w.text, w.data);
        // An empty list selects -1, the value that Match_Info and OfferFirstAdministrator refuse
        // as no workplace chosen.
        cmbCompany->setCurrentIndex(cmbCompany->count() > 0 ? 0 : -1);
    });
}

void DravikInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A zero timer runs Form_Activate once control is back in the event loop, so the focus is set
    // after the show event has been handled rather than in the middle of it.
    QTimer::singleShot(0, this, &DravikInfo::Form_Activate);
}

// With a remembered number the user only has to type the password. Focusing that box also makes
// cmdAdmin the default button, through eventFilter.
void DravikInfo::Form_Activate()
{
    if (txtUserName->text().isEmpty())
        txtUserName->setFocus();
    else
        txtPassword->setFocus();
}

void DravikInfo::keyPressEvent(QKeyEvent *event)
{
    // Esc does not cancel the start-up; only the cancel button and the close box do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Enter starts a login once the user has reached the password box. The event is only observed: it
// still goes on to the base class and the box.
bool DravikInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtPassword && event->type() == QEvent::FocusIn)
        cmdAdmin->setDefault(true);
    return QDialog::eventFilter(watched, event);
}

// accept(), reject() and the close box all end here. An empty modMain::UserId means that nobody is
// logged in, whatever the result code; otherwise Proceed is left as it was.
void DravikInfo::done(int result)
{
    if (modMain::UserId.isEmpty())
        modMain::Proceed = false;
    QDialog::done(result);
}

void DravikInfo::cmdInput_Click()
{
    frmSystem dialog(this);
    dialog.exec();
    Form_Activate();
}

void DravikInfo::cmdAdmin_Click()
{
    cmdAdmin->setDefault(false);
    // Cleared before each attempt, so that a number left from earlier cannot make done() take a
    // failed attempt for a login.
    modMain::UserId.clear();
    if (m_profile.offersFirstAdministrator) {
        // Starts as true, so the offer needs a check that succeeded and found none. A check that
        // fails ends the attempt instead.
        bool hasAdministrators = true;
        if (!modError::Trap([&] { hasAdministrators = modLogin::MasterCheck(); }))
            return;
        if (!hasAdministrators && OfferFirstAdministrator())
            return;
    }
    Match_Info();
}

// Returns false only when the user declines, and the caller then goes on with the ordinary login.
// True means the attempt is over, also when no workplace is chosen or the creation failed.
bool DravikInfo::OfferFirstAdministrator()
{
    if (!modError::AskYesNo(QStringLiteral("단말기 프로그램이 설치되어 있지 않아 기본 정보를 가져 올 수 없습니다. \r\n\r\n"
                                           "초기 관리번호를 등록 하시습니까? "),
                            1))
        return false;
    if (cmbCompany->currentIndex() < 0) {
        modError::ShowError(QStringLiteral("선택된 사업장이 없습니다."), 0);
        return true;
    }
    // The workplace's code also serves as the new administrator's number, which is why it is put
    // into the number box below. No login follows: the user types a password and presses the
    // button again.
    const QString code = modLogin::WorkplaceCode(cmbCompany->currentNumber());
    if (!modError::Trap([&] { modLogin::CreateFirstAdministrator(code); }))
        return true;
    txtUserName->setText(code);
    platform::ui::prompter().message(QStringLiteral("암호를 입력 한 후, 다시 로그인 하십시오. "),
                                     platform::ui::MessageIcon::Information, windowTitle());
    txtPassword->setFocus();
    return true;
}

void DravikInfo::Match_Info()
{
    if (!modUtil::CheckRequiredText(txtUserName, QStringLiteral("관리자번호")) ||
        !modUtil::CheckRequiredText(txtPassword, QStringLiteral("관리자암호")))
        return;
    if (cmbCompany->currentIndex() < 0) {
        modError::ShowError(QStringLiteral("선택된 사업장이 없습니다."), 0);
        return;
    }
    const QString compCode = modLogin::WorkplaceCode(cmbCompany->currentNumber());
    // The refusal's message comes before its row in the login log; while it waits for the user
    // the pointer is not the hourglass of the lookup around it.
    const QString title = m_profile.refusalTitledByWindow ? windowTitle() : platform::ui::messageTitle();
    const auto announce = [title](modLogin::Outcome refusal) {
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        // The guard puts the previous pointer back on every way out of the function, so the
        // override stack stays balanced.
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        platform::ui::prompter().message(modLogin::RefusalText(refusal), platform::ui::MessageIcon::Information, title);
    };
    auto outcome = modLogin::Outcome::NoAccount;
    if (!modError::Trap([&] {
            // The login is handed over as a function of the password, so it can be run with
            // another password than the one typed, while the workplace stays the one looked up
            // above.
            outcome = frmLPwdNew::logInChoosing(this, txtUserName->text(), txtPassword->text(),
                                                [&](const QString &password) {
                                                    return m_profile.login(compCode, txtUserName->text(), password,
                                                                           announce);
                                                });
        }))
        return;
    // Only LoggedIn closes the window; the other outcomes place the focus for the next try.
    switch (outcome) {
    case modLogin::Outcome::NoAccount:
        txtUserName->setFocus();
        break;
    case modLogin::Outcome::WrongPassword:
    case modLogin::Outcome::FirstRunUndecided:
    case modLogin::Outcome::MustChoosePassword:
        // cmdAdmin_Click took the default away, and if the focus never left the password box no
        // focus event would give it back.
        cmdAdmin->setDefault(true);
        // A password whose choice was abandoned is typed again to open it again.
        if (m_profile.clearsWrongPassword || outcome == modLogin::Outcome::MustChoosePassword)
            txtPassword->clear();
        txtPassword->setFocus();
        // Matters where the profile keeps a wrong password: the text is selected, so typing
        // replaces it.
        txtPassword->selectAll();
        break;
    case modLogin::Outcome::LoggedIn:
        // From now on the main window and every message box carry the workplace's name.
        if (m_profile.titlesMessagesByWorkplace)
            platform::ui::setMessageTitle(cmbCompany->currentText());
        if (!modLogin::StoreFailure().isEmpty())
            platform::ui::prompter().message(modLogin::StoreFailure(), platform::ui::MessageIcon::Warning, title);
        accept();
        break;
    }
}
