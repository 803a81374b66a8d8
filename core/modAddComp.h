// The first-run set-up behind the window frmAddComp: the checks of its input and the one
// transaction that writes the first workplace, the first administrator and the installation row.
#pragma once

#include <QString>

namespace modAddComp {

struct Input {
    QString code;          // workplace code, five digits
    QString name;          // workplace name
    qint64 closingDay = 0; // spkey of the chosen A03 item
    bool createAdmin = false;
    QString adminId;
    QString adminPassword;
};

// Which box a refusal sends the focus to.
enum class Field { None, Code, AdminId, AdminPassword };

struct Refusal {
    Field field = Field::None;
    QString message;   // empty when the input may be saved
    bool ok() const { return message.isEmpty(); }
};

// The checks after the required fields (which the window makes first): a code of exactly five
// digits, an administrator number and password that do not start with 0 and have three
// characters or more, and a password that is a number. The placeholder of disabled boxes passes.
Refusal Check(const Input &input);

// True when TMaster holds an administrator (the window then offers no administrator boxes).
bool AdministratorsExist();

// Writes the TLOffice row, the administrator (when createAdmin) and the TInitLoad row of the
// workplace with modelCode, all in one transaction, with the version (and the administrator
// number) in the settings file, or, when no administrator was created, the saved login of the
// per-user store forgotten: either all of it is saved or no row is.
// An administrator is created only while TMaster holds none, asked inside the transaction: else
// std::runtime_error carrying modTransper_Att::AdministratorExistsText.
// Throws platform::db::DbError, or platform::settings::WriteError when the settings cannot be
// written (a folder at the settings lock's name is named); no row is written then.
void Save(const Input &input, const QString &modelCode);

// For a model code of family 71 while TEHistory is empty: marks every outside log row taken
// before (N_ISUSE 1) as not taken, so the next download reads them again; rows whose taking
// failed (2) stay so. Failures leave the outside rows as they were and are not reported.
void GetInitLog(const QString &modelCode);

// The message that closes a completed set-up.
QString DoneMessage(const Input &input);

inline const QString Caption = QStringLiteral("초기설정");

} // namespace modAddComp
