// The new-employee window "사원정보등록": registers employees one after another, proposing the
// next number each time; it closes only when the administrator closes it.
#pragma once

#include <QDialog>

class EmpFields;
class QPushButton;

class frmEmpNew : public QDialog {
    Q_OBJECT

public:
    explicit frmEmpNew(QWidget *parent = nullptr);

    // Checks, confirms and registers the employee typed in; on success clears the window for
    // the next one.
    void Set_Data();
    // Clears the inputs of one employee; the code choices stay.
    void Get_Init();

    EmpFields *fields() const { return m_fields; }

private:
    void load();
    void departmentChosen(int index);
    void choosePhotoFile();

    EmpFields *m_fields = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExit = nullptr;
};
