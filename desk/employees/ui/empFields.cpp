/*
 * Builds the employee entry panel and carries its contents in and out: a photo column, a grid of
 * three caption and input pairs, and a calendar laid over them. Construction makes the inputs but
 * leaves the lists empty, so fillBaseLists and fillCodeLists have to run before form() can report
 * chosen codes. form() copies the inputs into a plain record without checking them, and showFault
 * turns a rule's finding back into a message and a focused input. A photo is held as the path in
 * txtPhoto, and its file is read again when the photo is collected.
 */
#include "desk/employees/ui/empFields.h"

#include "core/modMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modUtil.h"
#include "desk/codes/ui/frmZipSearch.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/input/reading.h"
#include "platform/input/stored.h"

#include <QBuffer>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>

using platform::ui::MessageIcon;

namespace {

const QSize kPictureSize(165, 177);   // the stretched picture box

QLineEdit *textBox(QWidget *parent, const char *name, int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(maxLength);
    return box;
}

// The width comes from a minimum of ten characters, not from the longest entry, so a long code
// name cannot widen its grid column.
QComboBox *listBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(false);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(10);
    return box;
}

// The validator is a child of the box and goes with it. It must match the whole text, and the
// patterns passed here end in *, so an empty box stays acceptable. It limits typing only: setText
// bypasses it.
void keepOnly(QLineEdit *box, const QString &pattern)
{
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
}

// The bytes of a picture file; empty with *refusal set when it cannot be read or is no picture.
QByteArray readPicture(const QString &path, QString *refusal)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *refusal = QStringLiteral("사진 파일을 읽을 수 없습니다. 다시 확인 하십시오.");
        return {};
    }
    QByteArray bytes = file.readAll();
    // QImageReader opens the buffer itself. The buffer works on the bytes in place, so what is
    // returned is the file as stored, not a re-encoded picture.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // canRead looks only at the beginning of the data, so the picture is also decoded once in
    // full. An empty file has to be refused here because callers take an empty result as the sign
    // of failure.
    if (bytes.isEmpty() || !reader.canRead() || reader.read().isNull()) {
        *refusal = QStringLiteral("그림 파일이 아닙니다. 그림 파일(JPG, PNG, BMP)을 선택 하십시오.");
        return {};
    }
    return bytes;
}

} // namespace

// The order matters: the connections need cmdCalendar and cmdZip from buildColumns, and the event
// filter uses monView, so it is installed last.
EmpFields::EmpFields(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("empFields"));
    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setHorizontalSpacing(12);
    buildPhotoPanel(outer);
    buildColumns(outer);

    monView = new QCalendarWidget(this);
    monView->setObjectName(QStringLiteral("monView"));
    monView->setGridVisible(true);
    monView->setSelectedDate(platform::input::storedDate(modMain::Today));
    monView->hide();
    // The date is in the box and the calendar is closed before datePicked goes out, so a listener
    // already reads the new day.
    connect(monView, &QCalendarWidget::clicked, this, [this](const QDate &day) {
        txtInsdate->setText(day.toString(QStringLiteral("yyyy-MM-dd")));
        monView->hide();
        emit datePicked();
    });
    connect(cmdCalendar, &QPushButton::clicked, this, &EmpFields::toggleCalendar);
    // The window's name is asked for at the click, not now, because the panel may not yet sit in
    // its final window while it is being built.
    connect(cmdZip, &QPushButton::clicked, this, [this] { lookUpAddress(window()->objectName()); });
    txtInsdate->installEventFilter(this);
}

void EmpFields::buildPhotoPanel(QGridLayout *outer)
{
    lblHeading = new QLabel(QStringLiteral("사원등록정보"), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    lblHeading->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    imgPhoto = new QLabel(this);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setFixedSize(kPictureSize);
    imgPhoto->setFrameShape(QFrame::Box);
    // The picture is stretched to the full 165 x 177 whatever its own proportions.
    imgPhoto->setScaledContents(true);
    imgPhoto->setAccessibleName(QStringLiteral("사진"));
    txtPhoto = textBox(this, "txtPhoto", 260);
    txtPhoto->setReadOnly(true);
    txtPhoto->setFixedWidth(kPictureSize.width());
    txtPhoto->setStyleSheet(QStringLiteral("background: palette(tooltip-base);"));
    txtPhoto->setAccessibleName(QStringLiteral("사진 파일"));
    cmdPhoto = new QPushButton(QStringLiteral("찾기.."), this);
    cmdPhoto->setObjectName(QStringLiteral("cmdPhoto"));
    // Enter moves between the fields; it never presses a button by itself.
    cmdPhoto->setAutoDefault(false);

    auto *panel = new QVBoxLayout;
    m_photoPanel = panel;
    panel->addWidget(lblHeading);
    panel->addWidget(imgPhoto);
    panel->addWidget(txtPhoto);
    panel->addWidget(cmdPhoto, 0, Qt::AlignRight);
    panel->addStretch(1);
    outer->addLayout(panel, 0, 0);
}

// Each caption and its input take two neighbouring grid columns, so the three visible columns are
// grid columns 0-1, 2-3 and 4-5. Inputs that share a cell with a button or a second box are added
// to the grid directly instead of through put.
void EmpFields::buildColumns(QGridLayout *outer)
{
    m_columns = new QGridLayout;
    m_columns->setHorizontalSpacing(6);
    m_columns->setVerticalSpacing(4);
    outer->addLayout(m_columns, 0, 1, Qt::AlignTop);

    const QString digits = QStringLiteral("[0-9]*");
    const QString pinChars = QStringLiteral("[,\\-./0-9]*");
    txtEmpID = textBox(this, "txtEmpID", 15);
    keepOnly(txtEmpID, digits);
    txtName = textBox(this, "txtName", 20);
    txtEmpCD = textBox(this, "txtEmpCD", 15);
    txtEmpCD->setEchoMode(QLineEdit::Password);
    keepOnly(txtEmpCD, pinChars);
    txtJumin = textBox(this, "txtJumin", 13);
    keepOnly(txtJumin, digits);
    txtTel = textBox(this, "txtTel", 20);
    cmbSex = listBox(this, "cmbSex");
    cmbBank = listBox(this, "cmbBank");
    cmbOffice = listBox(this, "cmbOffice");
    txtZip = textBox(this, "txtZip", 7);
    keepOnly(txtZip, pinChars);
    txtAddress0 = textBox(this, "txtAddress0", 60);
    txtAddress1 = textBox(this, "txtAddress1", 60);
    cmdZip = new QPushButton(QStringLiteral("주소찾기"), this);
    cmdZip->setObjectName(QStringLiteral("cmdZip"));
    cmdZip->setAutoDefault(false);
    cmbStaff = listBox(this, "cmbStaff");
    cmbStation = listBox(this, "cmbStation");
    cmbService = listBox(this, "cmbService");
    cmbNation = listBox(this, "cmbNation");
    cmbPayType = listBox(this, "cmbPayType");
    cmbSec = listBox(this, "cmbSec");
    cmbTime = listBox(this, "cmbTime");
    txtBarCode = textBox(this, "txtBarCode", 20);
    keepOnly(txtBarCode, pinChars);
    txtEmail = textBox(this, "txtEmail", 40);
    txtBankOwn = textBox(this, "txtBankOwn", 20);
    txtBankNum = textBox(this, "txtBankNum", 20);
    txtInsdate = textBox(this, "txtInsdate", 10);
    // Ten characters of digits and dashes admit both 2026-03-01 and 20260301; form() removes the
    // dashes.
    keepOnly(txtInsdate, QStringLiteral("[0-9-]*"));
    cmdCalendar = new QPushButton(QStringLiteral("날짜"), this);
    cmdCalendar->setObjectName(QStringLiteral("cmdCalendar"));
    cmdCalendar->setAutoDefault(false);

    const auto caption = [this](QWidget *input, const char *text, bool red = false) {
        QLabel *label = platform::ui::captionFor(input, QString::fromUtf8(text), this);
        if (red)
            label->setStyleSheet(QStringLiteral("color: red;"));
        return label;
    };
    // Turns a visible column into its grid pair: col 1 puts the caption in grid column 2 and the
    // input in 3.
    const auto put = [this](int row, int col, QLabel *label, QWidget *input) {
        m_columns->addWidget(label, row, col * 2, Qt::AlignRight);
        m_columns->addWidget(input, row, col * 2 + 1);
    };
    put(0, 0, caption(txtEmpID, "사원번호:", true), txtEmpID);
    put(1, 0, caption(txtName, "사원이름:", true), txtName);
    lblEmpCD = caption(txtEmpCD, "사원암호:", true);
    put(2, 0, lblEmpCD, txtEmpCD);
    put(3, 0, caption(txtJumin, "주민번호:"), txtJumin);
    put(4, 0, caption(txtTel, "연락처:"), txtTel);
    put(5, 0, caption(cmbSex, "성별:"), cmbSex);
    put(6, 0, caption(cmbBank, "입금은행:"), cmbBank);
    put(7, 0, caption(cmbOffice, "사업장:"), cmbOffice);
    put(8, 0, caption(txtZip, "우편번호:"), txtZip);
    auto *address = new QHBoxLayout;
    address->addWidget(txtAddress0, 1);
    address->addWidget(cmdZip);
    m_columns->addWidget(caption(txtAddress0, "주소:"), 9, 0, Qt::AlignRight);
    // Spans grid columns 1 to 3, running under the second pair as well. Rows 9 and 10 are free
    // there because that pair ends at row 7; a longer second pair would collide with the address.
    m_columns->addLayout(address, 9, 1, 1, 3);
    // The second address line shares the caption "주소:" of the first.
    txtAddress1->setAccessibleName(QStringLiteral("상세주소"));
    m_columns->addWidget(txtAddress1, 10, 1, 1, 3);

    put(0, 1, caption(cmbStaff, "부서구분:", true), cmbStaff);
    put(1, 1, caption(cmbStation, "직위구분:", true), cmbStation);
    put(2, 1, caption(cmbService, "사원구분:", true), cmbService);
    put(3, 1, caption(cmbNation, "국적구분:", true), cmbNation);
    put(4, 1, caption(cmbPayType, "급여구분:"), cmbPayType);
    lblSec = caption(cmbSec, "기록인증:");
    put(5, 1, lblSec, cmbSec);
    lblTime = caption(cmbTime, "교대구분:", true);
    put(6, 1, lblTime, cmbTime);
    lblBarCode = caption(txtBarCode, "카드번호:");
    put(7, 1, lblBarCode, txtBarCode);

    put(0, 2, caption(txtEmail, "이메일:"), txtEmail);
    auto *account = new QHBoxLayout;
    account->addWidget(txtBankOwn, 1);
    account->addWidget(new QLabel(QStringLiteral("/"), this));
    account->addWidget(txtBankNum, 2);
    // A whole account number of the box's 20 characters stays in view, and so does a holder's
    // name of six syllables.
    txtBankNum->setMinimumWidth(txtBankNum->fontMetrics().horizontalAdvance(QString(20, QLatin1Char('0'))) + 12);
    txtBankOwn->setMinimumWidth(txtBankOwn->fontMetrics().horizontalAdvance(QString(6, QChar(0xD7A3))) + 12);
    m_columns->addWidget(caption(txtBankOwn, "예금주/계좌:"), 1, 4, Qt::AlignRight);
    m_columns->addLayout(account, 1, 5);
    txtBankNum->setAccessibleName(QStringLiteral("계좌번호"));
    auto *entry = new QHBoxLayout;
    entry->addWidget(txtInsdate, 1);
    entry->addWidget(cmdCalendar);
    m_columns->addWidget(caption(txtInsdate, "입사일자:", true), 2, 4, Qt::AlignRight);
    m_columns->addLayout(entry, 2, 5);
    // Only the input columns take up spare width; the caption columns keep their natural size.
    m_columns->setColumnStretch(1, 1);
    m_columns->setColumnStretch(3, 1);
    m_columns->setColumnStretch(5, 1);
}

// The order of the fixed entries is part of the data: form() reads cmbSex and cmbSec by row
// number, so reordering or inserting an entry changes what is recorded.
void EmpFields::fillBaseLists()
{
    cmbSex->clear();
    cmbSex->addItems({QStringLiteral("남성"), QStringLiteral("여성")});
    cmbSec->clear();
    cmbSec->addItems({QStringLiteral("지문 인증"), QStringLiteral("암호 인증"), QStringLiteral("지문+암호")});
    modCdLt::FillCodeCombo(cmbStaff, QStringLiteral("E01"), modCdLt::CodeOrder::Name, 1);
    modCdLt::FillCodeCombo(cmbBank, QStringLiteral("A02"), modCdLt::CodeOrder::Code, 1);
    modCdLt::FillWorkplaceCombo(cmbOffice);
    // Selects the first row, or nothing when a list came back empty. For cmbStaff and cmbBank,
    // form() reads row 0 as no choice.
    for (QComboBox *box : {cmbSex, cmbSec, cmbStaff, cmbBank, cmbOffice})
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

// The flag affects only the order of the positions. Refilling puts all five lists back on their
// first row, so an employee's own values must be selected after this call.
void EmpFields::fillCodeLists(bool highestPositionFirst)
{
    using modCdLt::CodeOrder;
    modCdLt::FillCodeCombo(cmbStation, QStringLiteral("E02"), highestPositionFirst ? CodeOrder::CodeDescending : CodeOrder::Code);
    modCdLt::FillCodeCombo(cmbService, QStringLiteral("E06"));
    modCdLt::FillCodeCombo(cmbTime, QStringLiteral("E07"));
    modCdLt::FillCodeCombo(cmbNation, QStringLiteral("E08"));
    modCdLt::FillCodeCombo(cmbPayType, QStringLiteral("E04"));
    for (QComboBox *box : {cmbStation, cmbService, cmbTime, cmbNation, cmbPayType})
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

modEmpData::EmpForm EmpFields::form() const
{
    // With no row selected there is no code to extract, so the field becomes an empty string.
    const auto code = [](const QComboBox *box) {
        return box->currentIndex() < 0 ? QString() : modError::GetComboCode(box);
    };
    modEmpData::EmpForm f;
    f.empid = txtEmpID->text();
    f.name = txtName->text();
    f.password = txtEmpCD->text();
    f.jumin = txtJumin->text();
    f.barcode = txtBarCode->text();
    f.tel = txtTel->text();
    f.email = txtEmail->text();
    f.bankOwn = txtBankOwn->text();
    f.bankNum = txtBankNum->text();
    f.zip = txtZip->text();
    f.address = txtAddress0->text();
    f.details = txtAddress1->text();
    // text() returns a copy, so the dashes vanish from the record only: 2026-03-01 becomes
    // 20260301 while the box keeps its form.
    f.insdate = txtInsdate->text().remove(QLatin1Char('-'));
    // The workplace code is kept as the entry's item data, unlike the other lists, whose code is
    // obtained through GetComboCode.
    f.compcode = cmbOffice->currentIndex() < 0 ? QString() : cmbOffice->currentData().toString();
    // Row 0 counts as no department, so both the code and the name then keep their defaults.
    if (cmbStaff->currentIndex() > 0) {
        f.staff = code(cmbStaff);
        f.staffName = cmbStaff->currentText();
    }
    f.station = code(cmbStation);
    f.statName = cmbStation->currentText();
    f.service = code(cmbService);
    f.nation = code(cmbNation);
    f.payType = code(cmbPayType);
    if (cmbTime->currentIndex() >= 0) {
        f.workType = code(cmbTime);
        f.workTypeName = cmbTime->currentText();
    }
    f.bank = cmbBank->currentIndex() > 0 ? cmbBank->currentText() : QString();
    // Row 0 is 남성, and a list without a selection also counts as male.
    f.male = cmbSex->currentIndex() <= 0;
    // Rows 0, 1 and 2 become modes 1, 2 and 3. No selection is -1, which is raised to 0 and so
    // gives mode 1.
    f.authMode = qMax(0, cmbSec->currentIndex()) + 1;
    return f;
}

QWidget *EmpFields::fieldFor(modEmpRules::Field field) const
{
    using modEmpRules::Field;
    switch (field) {
    case Field::Name: return txtName;
    case Field::EmpId: return txtEmpID;
    case Field::Password: return txtEmpCD;
    case Field::Staff: return cmbStaff;
    case Field::Email: return txtEmail;
    case Field::Insdate: return txtInsdate;
    case Field::WorkType: return cmbTime;
    }
    // A value outside the cases falls back to the name box, so showFault has a widget to focus.
    return txtName;
}

// Shows one fault in the manner its kind asks for. The two required kinds normally hand both
// message and input to modUtil and return, so fault.focus counts only on the paths that reach the
// end.
void EmpFields::showFault(const modEmpRules::Fault &fault, const QString &windowCaption)
{
    using modEmpRules::FaultKind;
    // At most one of the two casts succeeds, and the null one tells the cases below which sort of
    // input they have.
    QWidget *field = fieldFor(fault.field);
    auto *box = qobject_cast<QLineEdit *>(field);
    auto *combo = qobject_cast<QComboBox *>(field);
    switch (fault.kind) {
    case FaultKind::RequiredText:
        if (box) {
            modUtil::CheckRequiredText(box, fault.text);
            return;
        }
        // A list that must be chosen but is announced as an input (the work type).
        platform::ui::error(platform::input::enterText(fault.text));
        break;
    case FaultKind::RequiredCombo:
        if (combo) {
            modUtil::CheckRequiredCombo(combo, fault.text);
            return;
        }
        break;
    case FaultKind::Notice:
        // The title is the caller's window caption or the common message title, as the fault
        // itself decides.
        platform::ui::prompter().message(fault.text, MessageIcon::Information,
                                         fault.windowTitle ? windowCaption : platform::ui::messageTitle());
        break;
    case FaultKind::Plain:
        platform::ui::prompter().message(fault.text, MessageIcon::None, platform::ui::messageTitle());
        break;
    }
    if (fault.focus)
        field->setFocus();
}

// A refused file changes nothing: the earlier path and picture stay. The bytes are used for
// display only and are not kept.
bool EmpFields::choosePhoto(const QString &path)
{
    QString refusal;
    const QByteArray bytes = readPicture(path, &refusal);
    if (bytes.isEmpty()) {
        platform::ui::prompter().message(refusal, MessageIcon::Information, platform::ui::messageTitle());
        return false;
    }
    txtPhoto->setText(path);
    showPicture(bytes);
    return true;
}

// True with an empty *photo means no file was chosen, which is no error. False means a file was
// chosen but could not be used, and the user has already been told.
bool EmpFields::readChosenPhoto(std::optional<modEmpData::Photo> *photo)
{
    // Emptied first, so that no early return leaves a photo from a previous call in place.
    photo->reset();
    const QString path = txtPhoto->text().trimmed();
    if (path.isEmpty())
        return true;
    QString refusal;
    // The file may have been moved or changed since it was chosen, so it is read and checked
    // afresh.
    const QByteArray bytes = readPicture(path, &refusal);
    if (bytes.isEmpty()) {
        platform::ui::prompter().message(refusal, MessageIcon::Information, platform::ui::messageTitle());
        cmdPhoto->setFocus();
        return false;
    }
    *photo = modEmpData::Photo{QFileInfo(path).fileName(), bytes};
    return true;
}

// Bytes that cannot be decoded leave the picture already shown in place.
void EmpFields::showPicture(const QByteArray &bytes)
{
    QPixmap picture;
    if (picture.loadFromData(bytes))
        imgPhoto->setPixmap(picture);
}

void EmpFields::showDefaultPicture() { modError::LoadEmployeePhoto(imgPhoto, QString(), 0); }

// Empties the picture alone. The path in txtPhoto remains, and readChosenPhoto goes by that path.
void EmpFields::clearPicture() { imgPhoto->clear(); }

// PopupArg holds the window's name from before the lookup is built until after it is destroyed,
// which is why the dialog has a block of its own. Focus then goes to the detail line whether or
// not an address was picked.
void EmpFields::lookUpAddress(const QString &windowName)
{
    modMain::PopupArg = windowName;
    {
        frmZipSearch lookup(modMain::MainForm ? modMain::MainForm : window());
        lookup.exec();
    }
    modMain::PopupArg.clear();
    txtAddress1->setFocus();
}

void EmpFields::toggleCalendar()
{
    if (monView->isVisible()) {
        monView->hide();
        return;
    }
    // The calendar is a child of this panel, so the date box's lower left corner is converted to
    // panel coordinates.
    const QPoint below = txtInsdate->mapTo(this, QPoint(0, txtInsdate->height()));
    monView->adjustSize();
    // Shifts the calendar left when it would pass the right edge: with a panel 900 wide, a
    // calendar 300 wide and a box at 700, it opens at 600. The width is right only after
    // adjustSize.
    monView->move(qMin(below.x(), width() - monView->width()), below.y());
    // The calendar overlaps sibling inputs and would otherwise be able to open beneath them.
    monView->raise();
    monView->show();
}

// Qt asks the most recently installed filter first. Installing this one anew puts it ahead of
// filters added to the box since construction, so call it after those are in place.
void EmpFields::holdEnterInDateBox()
{
    txtInsdate->removeEventFilter(this);
    txtInsdate->installEventFilter(this);
}

bool EmpFields::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtInsdate) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Returning true ends the event here: neither the box nor a filter installed earlier
            // sees Enter.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        } else if (event->type() == QEvent::FocusIn) {
            // Going back to typing closes the calendar. Both focus events still travel on to the
            // box, which needs them for its cursor and selection.
            monView->hide();
            modUtil::ClearDateMask(txtInsdate);
        } else if (event->type() == QEvent::FocusOut) {
            modUtil::SetDateMask(txtInsdate);
        }
    }
    return QWidget::eventFilter(watched, event);
}
