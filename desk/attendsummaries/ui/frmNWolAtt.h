// "사원별 근무집계표": the ten attendance measures per employee over a period, grouped by
// department with a subtotal line after each department and a grand-total line.
#pragma once

#include "desk/attendsummaries/ui/summaryScreen.h"

class frmNWolAtt : public SummaryScreen {
    Q_OBJECT

public:
    explicit frmNWolAtt(QWidget *parent = nullptr);

    void GetData() override;
    void Print_View() override;
    void Excel_View() override;

private:
    void AddTotalsLine(int row, const std::array<qint64, modAttendSum::MeasureCount> &totals, qint64 count,
                       const QString &label);

    QComboBox *cmbSearch4;
    QComboBox *cmbSearch5;
};
