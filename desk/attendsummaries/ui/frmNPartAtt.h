// "부서별 근무집계표": the ten attendance measures per department or per employee type over a
// period, with each group's head count on the period's last day and one total line.
#pragma once

#include "desk/attendsummaries/ui/summaryScreen.h"

class frmNPartAtt : public SummaryScreen {
    Q_OBJECT

public:
    explicit frmNPartAtt(QWidget *parent = nullptr);

    void GetData() override;
    void Print_View() override;
    void Excel_View() override;

    // The name of a group code in the list of the grouping (empty when the list lacks it).
    QString GetName(int grouping, const QString &code) const;

private:
    QComboBox *cmbSearch4;
    QComboBox *cmbSearch5;
    QComboBox *cmbSearch6;
};
