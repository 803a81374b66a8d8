// Retirement, re-entry and deletion of an employee: the state change with its career row and,
// for the deletion, the removal of every record that carries the employee number. Each change
// runs in one transaction on modMain::DbConn(); a DbError leaves nothing of it behind.
#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace modEmpRetire {

// What the terminals are told before the database changes (the model-50 server keeps its own
// user list). Each call returns false when the change must not go on; the implementation has
// told the user why.
class TerminalUserSync {
public:
    virtual ~TerminalUserSync() = default;
    virtual bool removeUserFromNodes(const QString &empid, const QString &date) = 0;
    virtual bool setUserRetireDate(const QString &empid, const QString &date) = 0;
    virtual bool deleteServerUser(const QString &empid) = 0;
};

// The sync in force: one that lets every change go on unless another was installed.
TerminalUserSync &terminalUserSync();
// Installs a sync and returns the previous one (nullptr restores the default).
std::unique_ptr<TerminalUserSync> setTerminalUserSync(std::unique_ptr<TerminalUserSync> sync);
// Whether the family keeps users on a server that must hear of each change first.
bool familySyncsUsers(int family);

// The stored entry date and state of an employee; nullopt when there is none.
struct Standing {
    QString insdate;
    int state = 1;
};
std::optional<Standing> standingOf(const QString &empid);

// Retires on date: enddate and state 0, and a career row "퇴직처리" with entryDate. With
// fingersFamily (two characters) the employee's templates of that family are taken out of use.
void retire(const QString &empid, const QString &entryDate, const QString &date, const QString &userId,
            const QString &fingersFamily = QString());
// Re-enters on date: entry date, empty retire date, state 1, a career row "입사처리" with the
// entry date shown before, and the employee's templates of fingersFamily back in use.
void reenter(const QString &empid, const QString &previousEntryDate, const QString &date,
             const QString &userId, const QString &fingersFamily);
// Removes the employee and every row that carries the number in any table; administrator
// accounts (TMaster) stay.
void deleteEverywhere(const QString &empid);

// The flows the employee list and the detail window run once the user has answered the
// question: the terminals first (a family that keeps users on a server must hear of the change
// before it happens), then the database. Each returns false, with nothing changed, when the
// terminals refused (the sync has told the user why); a database failure throws DbError.
// A retire or a deletion also withdraws the administrator rights (TMaster) the number holds, in
// the same transaction, in every terminal family; both return false with nothing changed (the
// terminals not told either) when modTransper_Att::WithdrawalRefusal refuses for userId, the
// acting administrator (an account beyond his rights, or the last all-rights administrator).
// The list retires from the login date and leaves the fingerprint templates alone; the detail
// window retires on the chosen day and takes the family's templates out of use.
enum class Origin { List, Detail };
// The refusal of a retire on day for an employee who entered on entryDate: the list refuses a
// day before the entry date, the detail window also the entry date itself. Empty when allowed.
QString retireRefusal(Origin origin, const QString &entryDate, const QString &day);
// The refusal of a re-entry on day after a retirement on retireDate; empty when allowed.
QString reenterRefusal(const QString &retireDate, const QString &day);
bool retireEmployee(Origin origin, const QString &empid, const QString &entryDate, const QString &day,
                    const QString &userId, const QString &deviceCode);
bool reenterEmployee(const QString &empid, const QString &entryDate, const QString &day, const QString &userId,
                     const QString &deviceCode);
bool deleteEmployee(const QString &empid, const QString &userId, const QString &deviceCode);

// Questions and refusals.
QString retireQuestionFromList(const QString &name, const QString &date);
QString deleteQuestion(const QString &name, const QString &empid, const QString &date);
QString retireQuestion(const QString &name, const QString &date);
QString reenterQuestion(const QString &name, const QString &date);
inline const QString RetireBeforeEntryText = QStringLiteral("퇴사일자가 입사일자보다 작습니다. 다시 확인 하십시오");
inline const QString ReenterBeforeRetireText =
    QStringLiteral("재입사일자가 퇴사일자보다 작습니다. 다시 확인 하십시오");

} // namespace modEmpRetire
