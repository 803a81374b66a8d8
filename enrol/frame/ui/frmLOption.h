// The model-30 terminal's settings: its clock from the computer's, the ID authentication option
// and the return to the factory state. The link stays open while the dialog is.
#pragma once

#include <QDialog>

#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

// In its own namespace: Horadesk links this library beside the standard-settings window of the
// same class name.
namespace term30ui {

class frmLOption : public QDialog {
    Q_OBJECT

public:
    explicit frmLOption(QWidget *parent = nullptr);
    ~frmLOption() override;

    void GetInitDevice();

private:
    void cmdTime_Click();
    void cmdSecurity_Click();
    void cmdInit_Click();
    // True when the terminal on the held link is the one read at opening; otherwise says why.
    bool SameTerminal();

    QGroupBox *spDevice;
    QLabel *lblTime;
    QCheckBox *chkOPtion[3];
    QPushButton *cmdTime;
    QPushButton *cmdSecurity;
    QPushButton *cmdInit;
    QTimer *Timer1;
    // The option word the dialog does not show, as read at opening; none when it could not be read.
    std::optional<int> m_secondWord;
    // The unit number of the terminal read at opening; empty when it had none.
    QString m_unit;
};

} // namespace term30ui
