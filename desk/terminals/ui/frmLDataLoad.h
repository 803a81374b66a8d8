// "사원정보 읽기": reads the administrators and users of the configured terminal family in one
// unattended run (the outside database for 71, the Portico server for 50) and closes itself.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

class frmLDataLoad : public QDialog {
    Q_OBJECT
public:
    explicit frmLDataLoad(QWidget *parent = nullptr);
    ~frmLDataLoad() override;

    // The family's reading steps; run once by the window's timer.
    void GetProcess();

    QLabel *Label7 = nullptr;
    QProgressBar *pB1 = nullptr;
    QLabel *Label1 = nullptr;
    QProgressBar *pB2 = nullptr;
    QTimer *Timer1 = nullptr;

private:
    int m_family = 0;
};

// A model-30 terminal that answered but did not deliver its user list.
inline const QString UserDownloadFailedText = QStringLiteral("단말기에서 사용자 정보를 내려받지 못했습니다.");
// The user list could not be written: the download folder.
inline const QString UserDownloadDiskFullText =
    QStringLiteral("디스크 공간이 부족하여 단말기의 사용자 정보를 받아 둘 수 없습니다: %1 디스크 공간을 확인 하십시오.");
// The terminal holds no user registered since the day the read started from: that day.
inline const QString NoNewUsersText =
    QStringLiteral("단말기에 %1 이후 등록된 사용자가 없어 읽은 사원정보가 없습니다.");

// The main window's question before the run.
inline const QString DataLoadQuestion = QStringLiteral("사용자 및 관리자를 동기화 하시겠습니까?");
