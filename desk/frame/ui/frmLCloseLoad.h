// The exit step "데이터 저장": thins out old backups and writes the day's backup while the
// program ends, with a progress bar.
#pragma once

#include <QDialog>

class QProgressBar;
class QTimer;

class frmLCloseLoad : public QDialog {
    Q_OBJECT

public:
    explicit frmLCloseLoad(QWidget *parent = nullptr);

    // Runs the exit steps once; a failing step is passed over and the next one runs, and a
    // backup that failed is reported when the steps are done.
    void GetProcess();

private:
    QProgressBar *pB1 = nullptr;
    QTimer *Timer1 = nullptr;
};
