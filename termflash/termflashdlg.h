// Termflash's main dialog: picks a firmware file and writes it into the terminal through VexCom.
#pragma once

#include "termflash/prompts.h"

#include <QDialog>
#include <QIcon>

#include <memory>

class QLineEdit;
class QProgressBar;
class QPushButton;

class CTermflashDlg : public QDialog {
    Q_OBJECT
public:
    // prompts: the boxes to show (message boxes unless a test hands in its own).
    explicit CTermflashDlg(std::unique_ptr<termflash::Prompts> prompts = {}, QWidget *parent = nullptr);
    ~CTermflashDlg() override;

    QString firmwarePath() const { return m_strPath; }
    // The pauses between the first progress steps; tests shorten them.
    void setStepPause(int ms) { m_pauseMs = ms; }

public slots:
    void OnBrowse();
    void OnUpgradeFirmware();
    void OnAbout();
    // Ignored while an upgrade runs.
    void reject() override;

private:
    void buildControls();
    void setBusy(bool busy);
    void setProgress(int value);
    void pause();

    std::unique_ptr<termflash::Prompts> m_prompts;
    QString m_strPath;
    QLineEdit *m_editPath = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_browse = nullptr;
    QPushButton *m_upgrade = nullptr;
    QPushButton *m_cancel = nullptr;
    QIcon m_hIcon;
    int m_pauseMs = 500;
    bool m_busy = false;
};

// The About box.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(const QIcon &icon, QWidget *parent = nullptr);
};
