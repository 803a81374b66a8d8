// The PC scanner's enrolment window: employees or administrators listed, a person and a finger
// chosen on the map of ten fingers, three touches on the scanner stored as one template; a
// finger deleted; a waiting employee created in a short form.
#pragma once

#include "enrol/frame/capture.h"
#include "platform/fingerprint/fingerprint.h"

#include <QMainWindow>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmDeviceFinger_10 : public QMainWindow {
    Q_OBJECT

public:
    explicit frmDeviceFinger_10(QWidget *parent = nullptr);
    ~frmDeviceFinger_10() override;

    void GetDataList();
    void GetData(int row);
    void GetInitLoad();
    // One image from the scanner.
    void Scanner_Image(const fingerprint::GreyImage &image);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void GetInitDevice();
    void ShutDownDevice();
    void GetTextLock(bool lock);
    void FingerClicked(int index);
    bool GetDeleteFinger(int slot);
    void SetFingerColour(int finger, int code);
    void ShowPrompt(int step);
    void ShowImage(const fingerprint::GreyImage &image, const fingerprint::FeatureRecord *features);
    void cmdNew_Click();
    void cmdSave_Click();
    void ShowNewPanel(bool show);

    platform::ui::Grid *fpSpread1;
    QComboBox *cmbSearch3;
    QComboBox *cmbSearch2;
    platform::ui::CodeCombo *cmbSearch1;
    QLineEdit *txtSearch1;
    QPushButton *cmdOK;
    QLineEdit *txtempID;
    QLineEdit *txtempNm;
    QComboBox *cmbSec;
    QPushButton *cmdNew;
    QLabel *lblFinger[10];
    QLabel *lblFlow;
    QFrame *SSPanel1;
    QLabel *GrayPic;
    QFrame *spInfo;
    QLineEdit *txtInsert1;
    QLineEdit *txtInsert2;
    platform::ui::CodeCombo *cmbInsert1;
    platform::ui::CodeCombo *cmbInsert2;
    QPushButton *cmdSave;
    QPushButton *cmdExt;
    QLabel *lblCount;

    int m_row = 0;
    int m_kind = 0;
    int m_slots[2] = {0, 0};
    int m_chosen = 0;
    std::unique_ptr<fingerprint::Matcher> m_matcher;
    std::unique_ptr<capture::Session> m_session;
    std::unique_ptr<fingerprint::ScannerManager> m_manager;
    std::unique_ptr<fingerprint::Scanner> Scanner;
};
