// The server-settings dialog: the PC that holds the database file, the Portico port and the
// connection time-out of section SERVER.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class frmSystem : public QDialog {
    Q_OBJECT

public:
    explicit frmSystem(QWidget *parent = nullptr);

private:
    void cmdSave_Click();

    QLineEdit *txtMainIP;
    QLineEdit *txtMainPort;
    QLineEdit *txtMainTime;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;
};
