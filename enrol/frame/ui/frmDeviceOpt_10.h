// The PC scanner's settings: the false-acceptance choice and threshold, the image resolution,
// the minimal minutia count, the duplicate search and what is drawn over the images.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class frmDeviceOpt_10 : public QDialog {
    Q_OBJECT

public:
    explicit frmDeviceOpt_10(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void cmdOK_Click();

    QComboBox *cmbFAR;
    QLineEdit *txtThreshold;
    QLineEdit *txtDPI;
    QLineEdit *txtMin;
    QCheckBox *chkDuplicates;
    QCheckBox *chkMinutiaes;
    QCheckBox *chkSingularPoints;
    QCheckBox *chkBlockedOrientations;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
};
