/*
 * Shows and edits one employee of the register's list, in a dialog that can step to the rows
 * before and after. The list grid only supplies the employee number; Get_Data() loads the record
 * afresh and copies it into the shared EmpFields inputs. m_loaded, m_state and m_storedPhoto hold
 * what is known of the stored record, and showState() derives the label and buttons from the first
 * two, so code that changes them has to call it afterwards. Saving runs through Set_Data(); the
 * pop-up calendar leads to GetRetire(), which retires or re-enters the employee.
 */
#include "desk/employees/ui/frmEmpMod.h"

#include "core/modHyDroc.h"
#include "core/modMain.h"
#include "core/modTransper_Att.h"
#include "desk/frame/ui/frmMain.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "desk/employees/modEmpData.h"
#include "desk/employees/modEmpRetire.h"
#include "desk/employees/modEmpRules.h"
#include "desk/employees/ui/empFields.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/input/stored.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

int empModFamily() { return modEmpRules::familyOf(modMain::DeviceCode); }

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default, so Enter in an input could press one of them.
    // Turned off, Enter is free to move between the inputs.
    b->setAutoDefault(false);
    return b;
}

QDate loginDate() { return platform::input::storedDate(modMain::Today); }

} // namespace

frmEmpMod::frmEmpMod(platform::ui::Grid *list, int row, QWidget *parent)
    : QDialog(parent)
    , m_list(list)
    , m_row(row)
{
    setObjectName(QStringLiteral("frmEmpMod"));
    setWindowTitle(QStringLiteral("사원등록정보"));

    // Created first because the following lines rename, hide and extend its widgets.
    m_fields = new EmpFields(this);
    // The heading over the picture tells the employee's state.
    lblview = m_fields->lblHeading;
    lblview->setObjectName(QStringLiteral("lblview"));
    lblInfo = new QLabel(QStringLiteral("주) 사원이름, 암호는 사원별 지문등록관리에서 수정 가능합니다."), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setStyleSheet(QStringLiteral("color: red;"));
    // Shown only by applyFamily(), for the family whose name and PIN are locked in this window.
    lblInfo->hide();
    txtEnddate = new QLineEdit(this);
    txtEnddate->setObjectName(QStringLiteral("txtEnddate"));
    // The date is set by loading, retiring and re-entering, not by typing.
    txtEnddate->setReadOnly(true);
    txtEnddate->setStyleSheet(QStringLiteral("background: rgb(255,255,192);"));
    // Row 3, columns 4 and 5 of the shared grid have to stay free in EmpFields for this caption
    // and box.
    m_fields->columns()->addWidget(platform::ui::captionFor(txtEnddate, QStringLiteral("퇴사일자:"), this), 3, 4,
                                   Qt::AlignRight);
    m_fields->columns()->addWidget(txtEnddate, 3, 5);
    auto *photoHint = new QLabel(QStringLiteral("사진삭제>>오른쪽 마우스 클릭"), this);
    photoHint->setObjectName(QStringLiteral("lblPhotoHint"));
    // Placed by the position of the picture, so the hint stays directly under it if the panel
    // gains other widgets above.
    m_fields->photoPanel()->insertWidget(m_fields->photoPanel()->indexOf(m_fields->imgPhoto) + 1, photoHint);
    m_fields->lblEmpCD->setText(QStringLiteral("암 호:"));
    platform::ui::showLocked(m_fields->txtEmpID);
    m_fields->txtBarCode->hide();
    m_fields->lblBarCode->hide();
    // Hidden to begin with; showState() brings the work type back for a waiting employee.
    m_fields->cmbTime->hide();
    m_fields->lblTime->hide();
    m_fields->imgPhoto->installEventFilter(this);
    m_fields->txtEmpCD->installEventFilter(this);

    cmdBack = button(this, "cmdBack", QStringLiteral("&Back"));
    cmdNext = button(this, "cmdNext", QStringLiteral("&Next"));
    cmdRetire = button(this, "cmdRetire", QStringLiteral("퇴사(&R)"));
    cmdSave = button(this, "cmdSave", QStringLiteral("수정(&S)"));
    cmdExt = button(this, "cmdExt", QStringLiteral("닫기(&X)"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblInfo);
    buttons->addStretch(1);
    for (QPushButton *b : {cmdBack, cmdNext, cmdRetire, cmdSave, cmdExt})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fields);
    layout->addLayout(buttons);
    // Keeps the dialog at its layout's size hint, so it follows when showState() shows or hides
    // the work type, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The panel is in no layout and floats over the inputs. It has to exist before Get_Data(),
    // which starts by hiding it.
    spRetire = buildRetirePanel();

    connect(cmdBack, &QPushButton::clicked, this, &frmEmpMod::stepBack);
    connect(cmdNext, &QPushButton::clicked, this, &frmEmpMod::stepNext);
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        m_fields->monView->hide();
        Set_Data();
    });
    // Closing saves nothing; edits not yet sent through Set_Data() are lost.
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdRetire, &QPushButton::clicked, this, &frmEmpMod::toggleRetirePanel);
    connect(m_fields->cmdPhoto, &QPushButton::clicked, this, &frmEmpMod::choosePhotoFile);
    connect(m_fields, &EmpFields::datePicked, this, [this] { cmdSave->setFocus(); });

    platform::ui::installInputBehaviour(this);
    m_fields->holdEnterInDateBox();
    modError::Trap([this] {
        applyFamily();
        m_fields->fillBaseLists();
        m_fields->fillCodeLists(false);
    });
    // Runs after the lists are filled, because it selects entries in them by code.
    Get_Data();
}

QFrame *frmEmpMod::buildRetirePanel()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("spRetire"));
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    MonthView1 = new QCalendarWidget(panel);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setGridVisible(true);
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(platform::ui::captionFor(MonthView1, QStringLiteral("[퇴사일자를 선택]"), panel));
    layout->addWidget(MonthView1);
    panel->adjustSize();
    panel->hide();
    // clicked comes from the user's click only, so presetting the date in toggleRetirePanel() does
    // not start a retirement.
    connect(MonthView1, &QCalendarWidget::clicked, this, [this](const QDate &day) {
        GetRetire(day);
        spRetire->hide();
    });
    // The panel closes when the focus leaves it; the retire button closes it by itself.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // A null widget means the focus left the application, and the panel stays. The retire
        // button is excepted because pressing it would first hide the panel through this handler,
        // and its click would then open it again.
        if (now && now != cmdRetire && spRetire->isVisible() && !spRetire->isAncestorOf(now))
            spRetire->hide();
    });
    return panel;
}

void frmEmpMod::applyFamily()
{
    const int f = empModFamily();
    // For family 50 name and PIN are display only, and the red note tells where they are changed.
    if (f == 50) {
        for (QLineEdit *box : {m_fields->txtName, m_fields->txtEmpCD})
            platform::ui::showLocked(box);
        lblInfo->show();
    }
    m_fields->cmbSec->setVisible(f != 71);
    m_fields->lblSec->setVisible(f != 71);
}

void frmEmpMod::Get_Data()
{
    // A calendar left open would otherwise apply its date to the employee loaded next.
    spRetire->hide();
    // Column 2 of the list holds the employee number. A row outside the list gives an empty
    // number.
    m_empid = m_row >= 1 && m_row <= m_list->maxRows() ? m_list->text(2, m_row) : QString();
    std::optional<modEmpData::Employee> found;
    // A load that throws leaves found empty, just like an employee that no longer exists; both end
    // as not loaded.
    modError::Trap([&] { found = modEmpData::loadEmployee(m_empid); });
    m_loaded = found.has_value();
    if (m_loaded) {
        const modEmpData::Employee &e = *found;
        EmpFields *f = m_fields;
        f->txtEmpID->setText(e.empid);
        f->txtName->setText(e.name);
        // For family 30 the default PIN is shown as an empty box, so it does not look like one
        // that was chosen.
        f->txtEmpCD->setText(empModFamily() == 30 && e.password == modHyDroc::DefaultPin ? QString() : e.password);
        f->txtJumin->setText(e.jumin);
        f->txtTel->setText(e.tel);
        f->txtZip->setText(e.zip);
        f->txtAddress0->setText(e.address);
        f->txtAddress1->setText(e.details);
        f->txtBarCode->setText(e.barcode);
        f->txtEmail->setText(e.email);
        f->txtBankOwn->setText(e.bankOwn);
        f->txtBankNum->setText(e.bankNum);
        // The mask is removed first so that the stored text is set as it is. Only the first ten
        // characters are shown: "2026-05-05 09:00" becomes "2026-05-05".
        f->txtInsdate->setInputMask(QString());
        f->txtInsdate->setText(e.insdate.left(10));
        txtEnddate->setText(e.enddate);
        // Drops the path of a picture chosen for the employee shown before.
        f->txtPhoto->clear();
        m_storedPhoto = e.photo;
        m_state = e.state;
        // Modes 1 to 3 become entries 0 to 2. A value outside is drawn to the nearest end: 0 gives
        // entry 0, and 5 gives entry 2.
        f->cmbSec->setCurrentIndex(qBound(0, e.authMode - 1, 2));
        // Whatever is not stored as "남" selects the second entry, an empty value included.
        f->cmbSex->setCurrentIndex(e.sex == QStringLiteral("남") ? 0 : 1);
        // These code lists are searched by the last three characters of the stored code, so one
        // ending in 003 selects the entry 003. Bank and workplace are compared whole.
        modError::SelectComboItem(f->cmbStaff, 1, e.staff.right(3));
        modError::SelectComboItem(f->cmbBank, 0, e.bank);
        modError::SelectComboItem(f->cmbStation, 1, e.station.right(3));
        modError::SelectComboItem(f->cmbService, 1, e.service.right(3));
        modError::SelectComboItem(f->cmbNation, 1, e.nation.right(3));
        modError::SelectComboItem(f->cmbPayType, 1, e.payType.right(3));
        modError::SelectComboItem(f->cmbOffice, 1, e.compcode);
        // The work type is not taken from the record; it starts at the first entry for each
        // employee.
        if (f->cmbTime->count() > 0)
            f->cmbTime->setCurrentIndex(0);
        setWindowTitle(e.name + QStringLiteral(" 등록정보"));
        modError::LoadEmployeePhoto(f->imgPhoto, e.empid, m_storedPhoto.isEmpty() ? 0 : 1);
    }
    // Called for a failed load too, to switch off saving and retiring. The step buttons depend on
    // the row alone, so the user can move past a row that could not be read.
    showState();
    cmdBack->setEnabled(m_row > 1);
    cmdNext->setEnabled(m_row < m_list->maxRows());
}

// State label, retire button and the inputs that depend on the state. Nothing to save or retire
// when the row's employee could not be read (deleted meanwhile on another PC).
void frmEmpMod::showState()
{
    if (!m_loaded) {
        cmdSave->setEnabled(false);
        cmdRetire->setEnabled(false);
        return;
    }
    static const QStringList labels = {QStringLiteral("퇴사사원정보"), QStringLiteral("정규사원정보"),
                                       QStringLiteral("대기사원정보")};
    // The state is the index into the labels: 0 retired, 1 regular, 2 waiting.
    lblview->setText(labels.value(qBound(0, m_state, 2)));
    const bool waiting = m_state == modEmpData::Waiting;
    m_fields->cmbTime->setVisible(waiting);
    m_fields->lblTime->setVisible(waiting);
    // A retired employee has to be re-entered before the record can be saved. A waiting one can be
    // saved but not retired, and for a retired one the same button offers re-entry.
    cmdSave->setEnabled(m_state != modEmpData::Retired);
    cmdRetire->setEnabled(!waiting);
    cmdRetire->setText(m_state == modEmpData::Retired ? QStringLiteral("재입처리") : QStringLiteral("퇴사처리"));
}

void frmEmpMod::stepBack()
{
    if (m_row <= 1)
        return;
    // Loading the new row overwrites the inputs without asking, so unsaved edits of the present
    // employee are dropped.
    --m_row;
    Get_Data();
    modSpread::GotoRow(m_list, m_row);
}

void frmEmpMod::stepNext()
{
    // The row count is read at each step, so the limit follows the list if it has been reloaded.
    if (m_row >= m_list->maxRows())
        return;
    ++m_row;
    Get_Data();
    modSpread::GotoRow(m_list, m_row);
}

void frmEmpMod::Set_Data()
{
    if (!m_loaded)
        return;
    modEmpData::EmpForm form = m_fields->form();
    // The number loaded with the record is the key of the save, whatever the locked box shows.
    form.empid = m_empid;
    const bool waiting = m_state == modEmpData::Waiting;
    // Outside the waiting state the work type is hidden but still has a selected entry; clearing
    // it keeps that entry out of the save.
    if (!waiting)
        form.workType.clear();
    if (const auto fault = modEmpRules::validate(form, modEmpRules::SaveMode::Update, empModFamily(), waiting)) {
        m_fields->showFault(*fault, QStringLiteral("사원등록정보"));
        return;
    }
    std::optional<modEmpData::Photo> photo;
    // False means that the chosen file is no longer readable and the user has been told. This
    // comes before the question, so nothing is confirmed that cannot be saved.
    if (!m_fields->readChosenPhoto(&photo))
        return;
    if (!modError::AskYesNo(modEmpRules::confirmText(form.name, modEmpRules::SaveMode::Update), 1))
        return;
    modError::Trap([&] {
        // A missing employee leaves m_state, the stored photo name and the chosen path as they
        // were.
        if (modEmpData::updateEmployee(m_empid, form, m_storedPhoto, photo) == modEmpData::SaveResult::Missing) {
            platform::ui::info(QStringLiteral("사원정보를 찾을 수 없습니다. 다시 확인 하십시오."));
            return;
        }
        // Follows the new file, since the next save and the check in askDeletePhoto() go by this
        // name. Without a new picture the old name stays valid.
        if (photo)
            m_storedPhoto = photo->fileName;
        // A saved waiting employee counts as active from here on; showState() then hides the work
        // type and enables retiring.
        if (m_state == modEmpData::Waiting)
            m_state = modEmpData::Active;
        m_fields->txtPhoto->clear();
        showState();
    });
}

void frmEmpMod::toggleRetirePanel()
{
    if (spRetire->isVisible()) {
        spRetire->hide();
        return;
    }
    MonthView1->setSelectedDate(loginDate());
    const QPoint at = cmdRetire->mapTo(this, QPoint(0, 0));
    // The size has to be settled before the move, which computes with it.
    spRetire->adjustSize();
    // Lines up the right edges and puts the panel on top of the button. With the button at x 500,
    // 80 wide, and a panel 250 wide, x is 330. A button at y 100 under a panel 220 high would give
    // -120, which becomes 0.
    spRetire->move(qMax(0, at.x() + cmdRetire->width() - spRetire->width()), qMax(0, at.y() - spRetire->height()));
    spRetire->raise();
    spRetire->show();
    // With the focus inside, moving to another input triggers the handler that closes the panel.
    MonthView1->setFocus();
}

void frmEmpMod::GetRetire(const QDate &day)
{
    if (!m_loaded)
        return;
    modError::Trap([&] {
        // The standing is asked for again instead of trusting m_state, which dates from the last
        // load or change in this window.
        const auto standing = modEmpRetire::standingOf(m_empid);
        if (!standing)
            return;
        // The date comes from the box, saved or not. Removing the hyphens leaves nothing of an
        // unfilled mask, which is then refused as no date.
        const QString entry = modUtil::NormalizeDateText(m_fields->txtInsdate->text().remove(QLatin1Char('-')));
        if (entry.isEmpty()) {
            platform::ui::info(QStringLiteral("입사일자의 형식이 일치하지 않습니다. 다시 확인 하십시오. "));
            return;
        }
        const QString date = modError::DateText(day);
        // Anything but active goes to re-entry; showState() keeps the button disabled for a
        // waiting employee.
        if (standing->state == modEmpData::Active)
            retire(entry, date);
        else
            reenter(entry, date);
    });
}

void frmEmpMod::retire(const QString &entryDate, const QString &day)
{
    using namespace modEmpRetire;
    // The withdrawal check runs only when the date rules raise no objection, and the question
    // comes last.
    QString refusal = retireRefusal(Origin::Detail, entryDate, day);
    if (refusal.isEmpty())
        refusal = modTransper_Att::WithdrawalRefusal(m_empid, modMain::UserId);
    if (!refusal.isEmpty()) {
        platform::ui::info(refusal);
        return;
    }
    if (!modError::AskYesNo(retireQuestion(m_fields->txtName->text(), day), 2))
        return;
    if (!retireEmployee(Origin::Detail, m_empid, entryDate, day, modMain::UserId, modMain::DeviceCode))
        return;
    // The window is brought up to date from the values just used, without loading again;
    // showState() then turns the button into re-entry.
    txtEnddate->setText(day);
    m_state = modEmpData::Retired;
    showState();
}

void frmEmpMod::reenter(const QString &entryDate, const QString &day)
{
    using namespace modEmpRetire;
    // The new day is checked against the retirement date on display, so txtEnddate may be cleared
    // only after the re-entry has succeeded.
    if (const QString refusal = reenterRefusal(txtEnddate->text(), day); !refusal.isEmpty()) {
        platform::ui::info(refusal);
        return;
    }
    if (!modError::AskYesNo(reenterQuestion(m_fields->txtName->text(), day), 2))
        return;
    if (!reenterEmployee(m_empid, entryDate, day, modMain::UserId, modMain::DeviceCode))
        return;
    m_fields->txtInsdate->setInputMask(QString());
    // The re-entry day becomes the entry date, and a later retirement from this window is checked
    // against it.
    m_fields->txtInsdate->setText(day);
    txtEnddate->clear();
    m_state = modEmpData::Active;
    showState();
}

void frmEmpMod::choosePhotoFile()
{
    const QString path = desk::mainwin::choosePhotoFile(this);
    // An empty path means the choice was cancelled, and an earlier choice stays. The file reaches
    // the record only through Set_Data().
    if (!path.isEmpty())
        m_fields->choosePhoto(path);
    m_fields->cmdPhoto->setFocus();
}

void frmEmpMod::askDeletePhoto()
{
    // Only a stored photo can be deleted; for a picture merely chosen there is nothing to remove
    // from the record.
    if (m_storedPhoto.isEmpty())
        return;
    if (!modError::AskYesNo(m_fields->txtName->text() + QStringLiteral(" 사원의 사진정보를 삭제 하시겠습니까?"), 2))
        return;
    // Picture and name are cleared only after the deletion went through, so a failure leaves the
    // window matching the record.
    if (modError::Trap([this] { modEmpData::deletePhoto(m_empid); })) {
        m_fields->clearPicture();
        m_storedPhoto.clear();
    }
}

bool frmEmpMod::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_fields->imgPhoto && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        // The right click is consumed here; other buttons pass on to the label.
        askDeletePhoto();
        return true;
    }
    if (watched == m_fields->txtEmpCD) {
        // The PIN shows while it is being typed.
        if (event->type() == QEvent::FocusIn)
            m_fields->txtEmpCD->setEchoMode(QLineEdit::Normal);
        else if (event->type() == QEvent::FocusOut)
            m_fields->txtEmpCD->setEchoMode(QLineEdit::Password);
    }
    // Focus events of the PIN box go on to it after the echo mode has been switched.
    return QDialog::eventFilter(watched, event);
}
