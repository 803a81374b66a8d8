// The fields of one employee that the new-employee and the detail windows share: the photo
// panel, the three columns of inputs with their captions, the entry-date calendar, and the
// reading of the inputs into the form the save takes.
#pragma once

#include "desk/employees/modEmpData.h"
#include "desk/employees/modEmpRules.h"

#include <QWidget>

class QCalendarWidget;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class EmpFields : public QWidget {
    Q_OBJECT

public:
    explicit EmpFields(QWidget *parent = nullptr);

    // Fills the lists every employee window has: sex, recording mode, banks, workplaces and
    // departments. Throws DbError.
    void fillBaseLists();
    // Fills position, type, nationality, pay type and work type; the new-employee window lists
    // the positions highest item first.
    void fillCodeLists(bool highestPositionFirst);

    // The inputs as the save takes them.
    modEmpData::EmpForm form() const;
    // Shows a fault of the checks: its message, and the focus on its field.
    void showFault(const modEmpRules::Fault &fault, const QString &windowCaption);

    // The picture file chosen for the employee: its path shows under the picture. A file that
    // is not a picture is refused with a message and changes nothing; false then.
    bool choosePhoto(const QString &path);
    // The chosen file read again for the save; nullopt without a chosen file. False when the
    // file can no longer be read as a picture (the user has been told).
    bool readChosenPhoto(std::optional<modEmpData::Photo> *photo);
    void showPicture(const QByteArray &bytes);
    void showDefaultPicture();
    void clearPicture();

    // Opens the postal-code lookup for the window named windowName and takes its choice.
    void lookUpAddress(const QString &windowName);

    // Enter moves on from every input but the masked entry-date box, where it stays. Run after
    // the window's input behaviour is installed, so that the date box's own filter comes first.
    void holdEnterInDateBox();

    // The grid of the three input columns, for the windows' own extra rows.
    QGridLayout *columns() const { return m_columns; }
    // The column of the heading, the picture and its file, for notes under the picture.
    QVBoxLayout *photoPanel() const { return m_photoPanel; }

    QLabel *lblHeading;
    QLabel *imgPhoto;
    QLineEdit *txtPhoto;
    QPushButton *cmdPhoto;
    QLineEdit *txtEmpID;
    QLineEdit *txtName;
    QLineEdit *txtEmpCD;
    QLabel *lblEmpCD;
    QLineEdit *txtJumin;
    QLineEdit *txtTel;
    QComboBox *cmbSex;
    QComboBox *cmbBank;
    QComboBox *cmbOffice;
    QLineEdit *txtZip;
    QLineEdit *txtAddress0;
    QLineEdit *txtAddress1;
    QPushButton *cmdZip;
    QComboBox *cmbStaff;
    QComboBox *cmbStation;
    QComboBox *cmbService;
    QComboBox *cmbNation;
    QComboBox *cmbPayType;
    QComboBox *cmbSec;
    QComboBox *cmbTime;
    QLabel *lblTime;
    QLineEdit *txtBarCode;
    QLabel *lblBarCode;
    QLabel *lblSec;
    QLineEdit *txtEmail;
    QLineEdit *txtBankOwn;
    QLineEdit *txtBankNum;
    QLineEdit *txtInsdate;
    QPushButton *cmdCalendar;
    QCalendarWidget *monView;

signals:
    // A day was picked in the calendar; the window moves the focus to its save button.
    void datePicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPhotoPanel(QGridLayout *outer);
    void buildColumns(QGridLayout *outer);
    void toggleCalendar();
    QWidget *fieldFor(modEmpRules::Field field) const;

    QGridLayout *m_columns = nullptr;
    QVBoxLayout *m_photoPanel = nullptr;
};
