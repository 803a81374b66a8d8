// The first-run set-up: the first workplace and, when there is no administrator yet, the first
// administrator with all rights. Accepted after a completed save (modMain::DialogOk true).
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
}

class frmAddComp : public QDialog {
    Q_OBJECT

public:
    explicit frmAddComp(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void cmdSave_Click();
    void refuse(const QString &message, QLineEdit *focus);

    QLineEdit *txtSearch1;
    QLineEdit *txtSearch2;
    platform::ui::CodeCombo *cmbSearch1;
    QLineEdit *txtempID;
    QLineEdit *txtempPw;
    QPushButton *cmdSave;
    QPushButton *cmdExt;
};
