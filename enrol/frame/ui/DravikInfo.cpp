/*
 * Builds the login dialog and runs one attempt at a time: workplace, user number and password are
 * checked here, then handed to modEnrolLogin::Login, and its outcome decides whether the dialog
 * closes or where the focus returns. The result also travels through shared state in modMain,
 * since closing with an empty UserId turns Proceed off. The constructor creates and connects the
 * widgets before Form_Load fills them, and focus is placed once the dialog is shown.
 */
#include "enrol/frame/ui/DravikInfo.h"

#include "desk/core/modMain.h"
#include "desk/core/ui/frmSystem.h"
#include "desk/core/ui/modError.h"
#include "desk/core/ui/modUtil.h"
#include "enrol/frame/modEnrolLogin.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

namespace enrol {

namespace {

// The picture beside the input panel: three touches of a finger.
QPixmap loginPicture()
{
    QPixmap pix(110, 140);
    pix.fill(QColor(236, 242, 236));
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 120, 80), 2.0));
    // Radii grow from 6.5 to 39 around the centre (55, 62). The largest ellipse is 62.4 wide and
    // 78 high, so it stays inside the 110 by 140 pixmap.
    for (int i = 1; i <= 6; ++i) {
        const double r = 6.5 * i;
        p.drawEllipse(QRectF(55 - r * 0.8, 62 - r, 1.6 * r, 2 * r));
    }
    return pix;
}

} // namespace

DravikInfo::DravikInfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DravikInfo"));
    setWindowTitle(QStringLiteral(" Rerovi Daravod Adureda"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    cmbCompany = new platform::ui::CodeCombo(this);
    cmbCompany->setObjectName(QStringLiteral("cmbCompany"));
    cmbCompany->setMinimumWidth(180);
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setMaxLength(15);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setMaxLength(15);
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdAdmin = new QPushButton(QStringLiteral("로그인"), this);
    cmdAdmin->setObjectName(QStringLiteral("cmdAdmin"));
    cmdCancel = new QPushButton(QStringLiteral("취소"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdInput = new QPushButton(QStringLiteral("서버설정"), this);
    cmdInput->setObjectName(QStringLiteral("cmdInput"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // Cancel or the settings button. With this off, Enter reaches only the button made default
    // explicitly, which is cmdAdmin.
    for (QPushButton *b : {cmdAdmin, cmdCancel, cmdInput})
        b->setAutoDefault(false);
    lblVer = new QLabel(this);
    lblVer->setObjectName(QStringLiteral("lblVer"));
    lblVer->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    auto *picture = new QLabel(this);
    picture->setPixmap(loginPicture());
    picture->setFrameShape(QFrame::StyledPanel);

    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto *inputs = new QGridLayout(panel);
    int row = 0;
    for (auto [input, caption] : {std::pair<QWidget *, const char *> {cmbCompany, "사업장명 :"},
                                  std::pair<QWidget *, const char *> {txtUserName, "관리번호 :"},
                                  std::pair<QWidget *, const char *> {txtPassword, "관리암호 :"}}) {
        // The caption reads row before the next statement increments it, so both land on the same
        // grid line.
        inputs->addWidget(platform::ui::captionFor(input, QString::fromUtf8(caption), panel), row, 0);
        inputs->addWidget(input, row++, 1);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdInput);
    buttons->addStretch();
    buttons->addWidget(cmdAdmin);
    buttons->addWidget(cmdCancel);
    auto *right = new QVBoxLayout;
    right->addWidget(lblVer);
    right->addWidget(panel);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignTop);
    layout->addLayout(right);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdAdmin, &QPushButton::clicked, this, &DravikInfo::cmdAdmin_Click);
    // Proceed is cleared here as well because done() leaves it alone when UserId is not empty.
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        modMain::Proceed = false;
        reject();
    });
    // Focus is otherwise placed only from showEvent, so it is set by hand after the nested dialog
    // returns.
    connect(cmdInput, &QPushButton::clicked, this, [this] {
        frmSystem dialog(modMain::MainForm);
        dialog.exec();
        Form_Activate();
    });
    modUtil::InstallInputBehaviour(this);
    txtPassword->installEventFilter(this);
    Form_Load();
}

void DravikInfo::Form_Load()
{
    lblVer->setText(modEnrolLogin::VersionLine());
    txtUserName->setText(modEnrolLogin::LastLoginId());
    modError::Trap([this] {
        cmbCompany->clear();
        for (const auto &w : modEnrolLogin::Workplaces())
            cmbCompany->addEntry(w.text, w.data);
        // An empty list gives index -1, the value Match_Info tests before it reads the workplace
        // number.
        cmbCompany->setCurrentIndex(cmbCompany->count() > 0 ? 0 : -1);
    });
}

void DravikInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The zero timer puts the focus change off until control returns to the event loop, after the
    // show event has been handled.
    QTimer::singleShot(0, this, &DravikInfo::Form_Activate);
}

void DravikInfo::Form_Activate()
{
    if (txtUserName->text().isEmpty())
        txtUserName->setFocus();
    else
        txtPassword->setFocus();
}

bool DravikInfo::eventFilter(QObject *watched, QEvent *event)
{
    // Enter starts a login once the password field has had focus. The event still goes to the base
    // class, so the field receives it normally.
    if (watched == txtPassword && event->type() == QEvent::FocusIn)
        cmdAdmin->setDefault(true);
    return QDialog::eventFilter(watched, event);
}

// Accept, reject and the window's close button all end here, which makes it the one place to
// enforce that no UserId means no Proceed.
void DravikInfo::done(int result)
{
    if (modMain::UserId.isEmpty())
        modMain::Proceed = false;
    QDialog::done(result);
}

void DravikInfo::cmdAdmin_Click()
{
    cmdAdmin->setDefault(false);
    // Dropping the old id first keeps an earlier login from satisfying the check in done() after a
    // failed attempt.
    modMain::UserId.clear();
    Match_Info();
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
    // Pads with zeros to five digits: 42 becomes "0000042", whose last five characters are
    // "00042".
    const QString compCode = (QStringLiteral("00000") + QString::number(cmbCompany->currentNumber())).right(5);
    const QString title = windowTitle();
    // Login receives this as a callback for reporting a refusal. The arrow covers any override
    // cursor while the message is open, and the guard removes it even if the message throws.
    const auto announce = [title](modLogin::Outcome refusal) {
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        platform::ui::prompter().message(refusal == modLogin::Outcome::NoAccount
                                             ? QStringLiteral("등록되지 않은 사용자 계정입니다. 다시 입력하십시오. ")
                                             : QStringLiteral("암호가 정확하지 않습니다. 다시 입력하십시오."),
                                         platform::ui::MessageIcon::Information, title);
    };
    auto outcome = modLogin::Outcome::NoAccount;
    // A false return leaves before the switch, so the initial NoAccount is not mistaken for a real
    // answer.
    if (!modError::Trap([&] {
            outcome = modEnrolLogin::Login(compCode, txtUserName->text(), txtPassword->text(), announce);
        }))
        return;
    switch (outcome) {
    case modLogin::Outcome::NoAccount:
        txtUserName->setFocus();
        break;
    case modLogin::Outcome::WrongPassword:
        // cmdAdmin_Click removed the default, and setFocus sends no FocusIn if the field already
        // has focus, so the event filter alone might not restore it.
        cmdAdmin->setDefault(true);
        txtPassword->setFocus();
        txtPassword->selectAll();
        break;
    case modLogin::Outcome::LoggedIn:
        accept();
        break;
    }
}

} // namespace enrol
