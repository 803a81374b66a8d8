// Horaenrol's window for the Portico terminals: the employee list and its search, one user
// shown, enrolled and applied to the server and the database, retiring and deleting, and the
// menus of the terminal windows. It owns the program's Portico connection while it lives.
#pragma once

#include <QMainWindow>

#include <array>

class QAction;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class Grid;
}

// The public widget pointers start null, so code that reaches in must wait until the window has
// built them. The working state behind them (loaded id, fingerprint data, group value) stays
// private.
class frmDeviceFinger_50 : public QMainWindow {
    Q_OBJECT

public:
    explicit frmDeviceFinger_50(QWidget *parent = nullptr);
    ~frmDeviceFinger_50() override;

    void GetDataList();
    void GetInitDevice();
    void GetOfficeSync();
    void GetData(int row);
    bool GetRetire(const QString &empid, const QString &date);
    bool GetDelete(const QString &empid, const QString &date);
    void onDateClicked(const QDate &date);
    void onSave();
    // Hands out a copy, so a caller that keeps it does not see a later change of the loaded user.
    QString loadedId() const { return m_loadedId; }
    // Replaces the held data as a whole, without checking it and without touching a widget; an
    // empty string is stored like any other.
    void setFingerprintData(const QString &data) { m_fingerData = data; }

    platform::ui::Grid *fpSpread1 = nullptr;
    QComboBox *cmbSearch1 = nullptr;
    QComboBox *cmbSearch2 = nullptr;
    QComboBox *cmbSearch3 = nullptr;
    QComboBox *cmbSearch4 = nullptr;
    QLineEdit *txtSearch1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QLabel *lblCount = nullptr;

    // The empty braces value-initialise the array, which makes its three pointers null rather than
    // indeterminate.
    std::array<QLineEdit *, 3> txtInsert1{};
    QComboBox *cmbInsert1 = nullptr;
    QComboBox *cmbInsert2 = nullptr;
    QComboBox *cmbInsert3 = nullptr;
    QComboBox *cmbInsert4 = nullptr;
    QCheckBox *chkInit = nullptr;
    QLineEdit *txtDelete = nullptr;
    QPushButton *btnEnroll = nullptr;
    std::array<QCheckBox *, 3> chkAuthType{};
    std::array<QLineEdit *, 3> txtAuthType{};
    QLineEdit *TextRFExt = nullptr;
    QComboBox *cmbAuthType = nullptr;

    QPushButton *cmdDeviceAdd = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExt = nullptr;
    QWidget *spRetire = nullptr;
    QCalendarWidget *MonthView1 = nullptr;
    QAction *mnuFileDBConn = nullptr;
    QAction *mnuSettings = nullptr;

private:
    void connectServer(bool atLoad);
    void setConnected(bool connected);
    void onNewRegistration();
    void onEnroll();
    void lockEmpId(bool locked);
    void tell(const QString &text);

    // Starts as the text "0", not as an empty string, so isEmpty() cannot tell that no user has
    // been loaded; compare with "0" instead.
    QString m_loadedId = QStringLiteral("0");
    QString m_fingerData;
    int m_groupValue = 0;
};
