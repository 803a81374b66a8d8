// The About box: version, title, description and terminal model, and the start of the
// system-information program.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent = nullptr);

    // Starts a program without waiting; tests replace it. False when it could not start.
    static inline std::function<bool(const QString &program)> Launch;
    // Programs that show this PC's system information, in order of preference.
    static const QStringList &SysInfoPrograms();
    // The first of them found in the program folder, then on PATH; empty when none is.
    static QString FindSysInfo();

    // Starts the system-information program, or says that none is installed.
    void StartSysInfo();

private:
    QLabel *lblTitle = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDisclaimer = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;
};
