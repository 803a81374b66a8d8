// What the four attendance summary screens share: the search frame with the employment state,
// department and employee-type lists and the period, the search button, the grid and the print
// hand-over boxes, and the way they open maximised. Each screen adds its own lists, grid
// columns and fill.
#pragma once

#include "desk/attendsummaries/modAttendSum.h"
#include "desk/printing/excelexport.h"
#include "desk/printing/ui/listscreen.h"
#include "platform/ui/inputs.h"

#include <QGroupBox>
#include <QWidget>

class QDateEdit;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class Grid;
}

class SummaryScreen : public desk::printing::ListScreenBase {
    Q_OBJECT

public:
    QSet<desk::ListOp> operations() const override;

    platform::ui::Grid *grid() const { return fpSpread1; }

protected:
    SummaryScreen(const QString &name, const QString &caption, QWidget *parent);

    // The search frame: the state list (with the given texts for 1 and 0), the two code lists,
    // then the rows a screen adds with addSearchRow, the period last. Call build() once the
    // extra rows exist; it fills the lists and sets the period to the login date's month.
    using ListScreenBase::searchFrame;
    void build(const QString &frameName, const QString &stateText, const QString &periodCaption, QWidget *belowFrame);

    // The page preview of the grid (nothing without rows) with the header lines 부서구분,
    // 사원구분 and label3 : value3.
    void previewGrid(const QString &label3, const QString &value3);
    // A workbook report with the conditions 재직구분, 부서구분, 사원구분 and label4 : value4.
    desk::printing::ExcelReport excelReport(const QString &title, const QString &label4, const QString &value4) const;

    // Sets the grid up: the leading columns (from the row-header column 0), the ten measure
    // columns sized by the standard setting's flags, and a hidden closing column.
    void setUpMeasureGrid(const QStringList &leading, const std::vector<double> &widths, const QString &closing);

    // Adds a widget under the search button.
    void addBelowButton(QWidget *widget);

    modAttendSum::Filter filter() const;
    // The period as "yyyy/mm/dd" + separator + "yyyy/mm/dd".
    QString periodText(const QString &separator) const;
    // "yyyy-mm-dd" of the two date pickers.
    QString startDate() const;
    QString endDate() const;
    void setPeriod(const QString &start, const QString &end);
    // A new start date in another month than the end date, or after it, moves the end date to the
    // last day of the start date's month.
    void keepEndInStartMonth();
    // The text of the first entry of a code list whose item equals the code's last three
    // characters; empty when there is none (a code no longer in use, or an empty code).
    static QString codeName(const platform::ui::CodeCombo *list, const QString &code);
    // A list with fixed entries.
    static QComboBox *fixedList(QWidget *parent, const char *name, const QStringList &entries);
    // The note above the grid on the two screens that carry it.
    QLabel *noteLabel();
    // The number of leading columns from 1 whose width is above 1.
    int leadingShownColumns() const;


    QComboBox *cmbSearch1;
    platform::ui::CodeCombo *cmbSearch2;
    platform::ui::CodeCombo *cmbSearch3;
    QDateEdit *dtInsdate;
    QDateEdit *dtEnddate;
    QPushButton *cmdOk;
    platform::ui::Grid *fpSpread1;

private:
    class QVBoxLayout *m_left = nullptr;
};
