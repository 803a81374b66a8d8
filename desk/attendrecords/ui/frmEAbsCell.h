// Registration of a day off or an absence with a reason for ticked employees over a period.
#pragma once

#include "platform/db/run.h"

#include <QDialog>

#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmEAbsCell : public QDialog {
    Q_OBJECT

public:
    explicit frmEAbsCell(QWidget *parent = nullptr);

    // Fills the employee grid from the search controls.
    void GetData();
    // Appends a result row naming the employee of grid row row.
    void LetData(int row, const QString &day, const QString &text);
    // How the runs this window makes go (platform::db::RunOptions): tests pass a seam at their
    // batches; the programs set nothing.
    void setRunOptions(platform::db::RunOptions options) { m_runOptions = std::move(options); }

private:
    void buildUi();
    void onSave();
    // Removes the lines the registration under way listed of employee empid.
    void unlist(const QString &empid);

    platform::ui::CodeCombo *cmbSearch1 = nullptr;
    platform::ui::CodeCombo *cmbSearch2 = nullptr;
    QLineEdit *txtSearch1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QCheckBox *chkAll = nullptr;
    QDateEdit *dtInsdate = nullptr;
    QDateEdit *dtEnddate = nullptr;
    QComboBox *cmbInsert1 = nullptr;
    QComboBox *cmbInsert3 = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExt = nullptr;
    QLabel *lblCount1 = nullptr;
    QLabel *lblCount2 = nullptr;
    platform::ui::Grid *fpSpread1 = nullptr;
    platform::ui::Grid *fpSpread2 = nullptr;
    platform::db::RunOptions m_runOptions;
    // Whom each line of the result list names, and the registration (a press of 등록 in this
    // opening) that listed it: the list keeps the lines of every registration, and a failure takes
    // back only what its own registration listed.
    struct ResultLine {
        QString empid;
        int registration;
    };
    std::vector<ResultLine> m_lines;
    int m_registration = 0;
};
