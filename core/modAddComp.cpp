#include "core/modAddComp.h"

#include "core/modError.h"
#include "core/modExtConn.h"
#include "core/modMain.h"
#include "core/modTransper_Att.h"
#include "platform/settings/settings.h"

#include <QDate>
#include <QRegularExpression>

#include <stdexcept>

namespace modAddComp {

namespace {

bool allDigits(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

// The version record, and the first administrator's number for the login window, or, with no
// administrator made, the saved login forgotten. Throws platform::settings::WriteError.
void writeFirstRunSettings(const Input &input)
{
    modError::SaveVersionInfo(QStringLiteral("VERSION"), modMain::ProductName, modError::ProgramVersion());
    if (input.createAdmin) {
        modError::SaveVersionInfo(QStringLiteral("LOGID"), modMain::ProductName, input.adminId);
        return;
    }
    const platform::settings::UserStore store(modMain::ProductName);
    if (!store.clearSection())
        throw platform::settings::WriteError(store.path(), store.writeFailedText());
}

} // namespace

Refusal Check(const Input &input)
{
    const QString code = input.code.trimmed();
    if (code.size() != 5 || !allDigits(code))
        return {Field::Code, QStringLiteral("업장코드를 5자리 숫자로 입력 하십시오. ")};
    const QString id = input.adminId.trimmed();
    if (id.startsWith(QLatin1Char('0')))
        return {Field::AdminId,
                QStringLiteral("관리번호를 0으로 시작하는 번호를 입력 할 수 없습니다. 다시 확인 하십시오. ")};
    if (id.size() < 3)
        return {Field::AdminId, QStringLiteral("관리번호는 기본적으로 3자리 이상으로 입력 하여 주십시오.")};
    const QString pw = input.adminPassword.trimmed();
    if (pw.startsWith(QLatin1Char('0')))
        return {Field::AdminPassword,
                QStringLiteral("관리암호를 0으로 시작하는 번호를 입력 할 수 없습니다. 다시 확인 하십시오. ")};
    if (pw.size() < 3)
        return {Field::AdminPassword, QStringLiteral("관리암호는 기본적으로 3자리 이상으로 입력 하여 주십시오.")};
    // A password that is not a number would be stored as the default PIN while the message
    // names what was typed, so it is refused here.
    if (input.createAdmin && !allDigits(pw))
        return {Field::AdminPassword, QStringLiteral("관리암호는 숫자로 입력 하여 주십시오.")};
    return {};
}

bool AdministratorsExist()
{
    return modMain::DbConn().scalar(QStringLiteral("select count(*) from TMaster")).toLongLong() > 0;
}

void Save(const Input &input, const QString &modelCode)
{
    auto &db = modMain::DbConn();
    const QString code = input.code.trimmed();
    const QString name = input.name.trimmed();
    {
        platform::db::Transaction tx(db);
        db.exec(QStringLiteral("insert into TLOffice(code, name, paydate, regname) values(?,?,?,?)"),
                {code, name, input.closingDay, modMain::UserName});
        if (input.createAdmin) {
            // The window offered the boxes when the file held no administrator; another PC may
            // have set one up since.
            if (AdministratorsExist())
                throw std::runtime_error(modTransper_Att::AdministratorExistsText.toStdString());
            modTransper_Att::InsertFirstAdministrator(code, input.adminId.trimmed(), input.adminPassword.trimmed(),
                                                      modError::DateText(QDate::currentDate()));
        }
        db.exec(QStringLiteral("insert into TInitLoad(comcode, dummy1, mechine) values(?,?,?)"),
                {code.toLongLong(), name, modelCode});
        // The settings go in before the rows are committed: a settings file that cannot be
        // written rolls the rows back, so the next try starts from nothing. Written, and the
        // commit failing after all, they only say again what the next try writes.
        writeFirstRunSettings(input);
        tx.commit();
    }
    modMain::Proceed = true;
    modMain::DialogOk = true;
    GetInitLog(modelCode);
}

void GetInitLog(const QString &modelCode)
{
    if (modelCode.left(2) != QLatin1String("71"))
        return;
    if (modMain::DbConn().scalar(QStringLiteral("select count(*) from TEHistory")).toLongLong() > 0)
        return;
    if (!modMain::ExtConn().isOpen())
        modMain::OpenExtDatabase();
    try {
        modMain::ExtConn().exec(QStringLiteral("update T_Log set N_ISUSE=0 where N_ISUSE=1"));
    } catch (const platform::odbc::OdbcError &) {
        // The reset only offers old logs again; without it the next download takes the new ones.
    }
    modMain::CloseExtDatabase();
}

QString DoneMessage(const Input &input)
{
    const QString done = QStringLiteral("초기설정이 정상적으로 처리 되었습니다. ");
    if (!input.createAdmin)
        return done;
    return done + QStringLiteral("\r\n프로그램 관리번호 : ") + input.adminId + QStringLiteral("\r\n프로그램 관리암호 : ") +
           input.adminPassword + QStringLiteral(" 로 로그인 인증하십시오. ");
}

} // namespace modAddComp
