// The help text of the work-calculation page of the standard settings.
#pragma once

#include <QDialog>

class QPlainTextEdit;

class frmHelp : public QDialog {
    Q_OBJECT

public:
    explicit frmHelp(QWidget *parent = nullptr);

    // The fixed text, one line per entry.
    static QStringList HelpLines();

private:
    QPlainTextEdit *rText = nullptr;
};
