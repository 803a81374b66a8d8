// The persons the enrolment windows list, and their stored templates (TFingers): a person's
// enrolled fingers, storing a template with the finger count, deleting a finger, the templates a
// touch is compared with, and the waiting employee the scanner window creates.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace modFingers {

// One person of a list.
struct PersonRow {
    QString empId;
    QString staffName; // department, or the level's name for an administrator
    QString statName;  // position
    QString name;
    int finger = 0;
    int plusf1 = 0;
    QString admin;
    QString empcd;
    int kind = 0; // 0 employee, 1 administrator
};

// A list's filter. Employees: department code, fingerprint state (0 any, 1 none enrolled,
// 2 enrolled) and a part of the name. Administrators take the name and, where the window
// says, the fingerprint state.
struct ListQuery {
    bool administrators = false;
    // Administrators: only those with all rights (E05001) and isview 1 or more, their level's
    // name from any code row; otherwise every current one (isview 1) with a current level code.
    bool allRightsOnly = true;
    bool fingerStateForAdministrators = false;
    QString departmentCode;
    int fingerState = 0;
    QString namePart;
    bool orderByName = false; // else by the number's length, then the number
};
// Throws platform::db::DbError.
std::vector<PersonRow> ListPersons(const ListQuery &query);

// The finger numbers of the person's templates of this family, in stored order.
std::vector<int> FingersOf(const QString &empId, int kind);

// Stores a template for a finger and sets the person's finger count to his templates of this
// family, in one transaction; the new count.
int StoreTemplate(const QString &empId, int kind, int finger, const QByteArray &templ);
// Deletes a finger's template and sets the person's finger count likewise, in one transaction;
// the new count.
int DeleteFinger(const QString &empId, int kind, int finger);

// Every current template of this family that belongs to another number (either kind).
struct StoredTemplate {
    QString empId;
    QByteArray templ;
};
std::vector<StoredTemplate> OtherTemplates(const QString &empId);

// The new-employee panel's waiting employee.
struct NewEmployee {
    QString empId;
    QString name;
    QString departmentCode; // "E01nnn"
    QString departmentName;
    QString serviceCode;    // "E06nnn"
};
// True when Temp holds the number, retired and waiting employees included.
bool EmployeeExists(const QString &empId);
// Adds the Temp row: default PIN, fingerprint authentication, pay type E04001, waiting (isview 2),
// entered on the first day of this month, workplace modMain::CompCode, regid modMain::UserId.
void InsertWaitingEmployee(const NewEmployee &employee);

} // namespace modFingers
