// The employee register (Temp with its photo in TPhoto): reading one employee for the detail
// window and saving what the new-employee and detail windows hand over, each save in one
// transaction together with the default work setting and the photo. Every routine runs on
// modMain::DbConn() and throws platform::db::DbError on a database failure; nothing of a
// failed save remains.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace modEmpData {

// Employee states (Temp.isview).
enum State { Retired = 0, Active = 1, Waiting = 2 };

// What an employee window hands over: texts as typed (the save trims them), choices as codes.
struct EmpForm {
    QString empid;
    QString name;
    QString password;
    QString jumin;
    QString barcode;
    QString tel;
    QString email;
    QString bankOwn;
    QString bankNum;
    QString zip;
    QString address;
    QString details;
    QString insdate;      // as typed: "yyyy-mm-dd" or eight digits
    QString compcode;     // workplace code (padded to five digits on save)
    QString staff;        // department code; empty when none is chosen
    QString staffName;
    QString station;
    QString statName;
    QString service;
    QString nation;
    QString payType;
    QString workType;     // work type for the first work setting; empty when none is chosen
    QString workTypeName;
    QString bank;         // the bank's name, empty for none
    bool male = true;
    int authMode = 1;     // 1 fingerprint, 2 password, 3 both
};

// A picture chosen for the employee: the file's name and its bytes (already read and checked).
struct Photo {
    QString fileName;
    QByteArray bytes;
};

// One stored employee as the detail window shows it: scrambled columns decoded.
struct Employee {
    QString empid;
    QString compcode;
    QString name;
    QString password;     // decoded PIN
    QString jumin;        // decoded resident number
    QString barcode;      // decoded card number
    QString sex;          // "남" or "여"
    QString staff;
    QString station;
    QString nation;
    QString service;
    QString payType;
    QString zip;
    QString address;
    QString details;
    QString photo;        // stored file name
    QString tel;
    QString email;
    QString insdate;
    QString enddate;
    QString bankOwn;
    QString bank;
    QString bankNum;
    int authMode = 1;
    int state = Active;
};

std::optional<Employee> loadEmployee(const QString &empid);

// The stored picture bytes, empty when the employee has no TPhoto row.
QByteArray loadPhoto(const QString &empid);
// Removes the employee's stored picture (Temp.photo keeps its name until the next save).
void deletePhoto(const QString &empid);

enum class SaveResult { Saved, Duplicate, Missing };

// Registers a new employee: Temp row, default work setting, photo when one is given. Duplicate
// when the number is held by any employee, whatever the state; nothing is written then.
// userId goes into regid. The form must have passed modEmpRules::validate.
SaveResult insertEmployee(const EmpForm &form, const std::optional<Photo> &photo, const QString &userId);

// Saves the detail window's changes to the employee empid. A waiting employee becomes active
// and gets the default work setting when it has none; a retired one stays retired. storedPhoto
// is the file name the window holds for the employee; a newly chosen photo replaces the stored
// picture. Missing when the employee is gone.
SaveResult updateEmployee(const QString &empid, const EmpForm &form, const QString &storedPhoto,
                          const std::optional<Photo> &photo);

} // namespace modEmpData
