// Gives the connected model-30 terminal its unit number and registers it as a terminal of the
// family, of the kind of the download window that opened it (0 attendance, 1 meals); a
// registered terminal keeps its number and its kind here and only changes its name.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class frmLDeviceSet_30 : public QDialog {
    Q_OBJECT
public:
    explicit frmLDeviceSet_30(int kind = 0, QWidget *parent = nullptr);

signals:
    // The terminal took the number and the register holds it.
    void numberSaved(qint64 number);

private:
    void buildUi();
    void load();
    void save();
    void notice(const QString &text);

    QLineEdit *txtSearch1 = nullptr;
    QLineEdit *txtSearch2 = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExt = nullptr;
    QString m_tag;   // the number the terminal is registered under; empty for a new one
    QString m_unit;  // the number the terminal reported at opening; empty when it had none
    int m_kind = 0;  // the kind a new terminal is registered as
};
