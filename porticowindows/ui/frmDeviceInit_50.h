// The first-run wizard of a Portico server never set up: the server-wide settings on the first
// page, the first administrator on the second; "설정(&S)" writes both to the server and the
// administrator to the database, and the program then runs for him.
#pragma once

#include "porticowindows/ui/userForm.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

class frmDeviceInit_50 : public QDialog {
    Q_OBJECT

public:
    explicit frmDeviceInit_50(QWidget *parent = nullptr);

    // Shows the wizard modally over parent; modMain::DialogOk and the result tell whether the
    // server was set up.
    static bool Run(QWidget *parent);

    std::array<QComboBox *, 5> cboInit{};
    std::array<QLineEdit *, 3> txtInsert1{};
    QComboBox *cmbInsert1 = nullptr;
    QComboBox *cmbInsert2 = nullptr;
    QComboBox *cmbInsert3 = nullptr;
    QPushButton *btnEnroll = nullptr;
    std::array<QCheckBox *, 3> chkAuthType{};
    std::array<QLineEdit *, 3> txtAuthType{};
    QLineEdit *TextRFExt = nullptr;
    QComboBox *cmbAuthType = nullptr;
    QWidget *spServer = nullptr;
    QWidget *spUserInfo = nullptr;
    QPushButton *btnBack = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnFinish = nullptr;
    QPushButton *btnCancel = nullptr;

    QString fingerprintData() const { return m_fingerData; }
    void setFingerprintData(const QString &data) { m_fingerData = data; }

private:
    void showPage(bool server);
    userForm::Controls controls() const;
    void onEnroll();
    void onFinish();
    bool finish();

    QString m_fingerData;
};
