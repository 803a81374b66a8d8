// The standard-settings window: six pages of installation-wide parameters, each loaded when it
// is chosen and saved by "확인(&A)" while it is the chosen page.
#pragma once

#include "desk/codes/modOption.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

class frmLOption : public QDialog {
    Q_OBJECT

public:
    explicit frmLOption(QWidget *parent = nullptr);

    // Shows the page of key ("T", "D", "C", "Env", "FD", "AL") and loads it; any other key
    // shows no page.
    void GetInfo(const QString &key);
    // Saves the chosen page.
    void SetInfo();
    // The help window of the first page.
    void ShowHelp();

private:
    void buildUi();
    QWidget *buildStep1();
    QWidget *buildStep2();
    QWidget *buildStep3();
    QWidget *buildStep4();
    QWidget *buildStep5();
    QWidget *buildStep6();
    QComboBox *addList(const QString &name, const QStringList &entries);
    void fillMealPeriods();

    void applySwitch(int row);
    modOption::WorkCalcPage step1Choices() const;

    void GetStep1();
    void SetStep1();
    void GetStep2();
    void SetStep2();
    void GetStep3();
    void SetStep3();
    void GetStep4();
    void SetStep4();
    void GetStep5();
    void SetStep5();
    void GetStep6();
    void SetStep6();

    void onPageChosen();
    void onSave();

    QListWidget *listNode = nullptr;
    QLabel *lblTitle = nullptr;
    QStackedWidget *m_frames = nullptr;
    QPushButton *cmdSaveAs = nullptr;
    QPushButton *cmdExt = nullptr;

    // Page "근무계산설정": per row the switch and its two lists, and the entries last loaded.
    std::array<std::array<QComboBox *, 3>, 6> m_calc{};
    std::array<std::array<int, 2>, 6> m_remembered{};
    std::array<QComboBox *, 9> cmbDay{};
    std::array<QComboBox *, 3> cmbLimit{};
    std::array<QCheckBox *, 7> m_env{};
    std::array<QComboBox *, 2> cmbFoodset{};
    std::array<QLineEdit *, 6> txtAlias1{};
};
