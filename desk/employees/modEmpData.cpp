/*
 * Reads and writes employee rows in Temp, with the picture bytes kept apart in TPhoto. Both saves
 * take their first 23 values from commonValues, append three of their own and work inside one
 * Transaction that is committed as the last step, so an early return or an exception stores
 * nothing. PIN, card number and resident number are scrambled on the way in, and fromRow reverses
 * this on the way out.
 */
#include "desk/employees/modEmpData.h"

#include "core/modCdLt.h"
#include "core/modError.h"
#include "core/modHyDroc.h"
#include "core/modMain.h"
#include "core/modUtil.h"
#include "desk/worktime/modEmpSet.h"

#include <vector>

namespace modEmpData {

using platform::db::Row;
using platform::db::Transaction;

namespace {

platform::db::Connection &db() { return modMain::DbConn(); }

// A blank password falls back to DefaultPin before encoding, so clearing the field in a window
// resets the PIN instead of leaving the employee without one.
QString scrambledPin(const QString &password)
{
    const QString pin = password.trimmed();
    return modHyDroc::EncodeText(pin.isEmpty() ? modHyDroc::DefaultPin : pin, modHyDroc::PasswordKey);
}

// Unlike the PIN, a blank card number has no default and is stored unencoded as empty text.
QString scrambledCard(const QString &card)
{
    const QString number = card.trimmed();
    return number.isEmpty() ? QString() : modHyDroc::EncodeText(number, modHyDroc::PasswordKey);
}

// The columns both saves write, in the order of their placeholders ?1 .. ?23.
std::vector<QVariant> commonValues(const QString &empid, const EmpForm &f)
{
    // The position in this list is the placeholder number in both SQL statements, so a value added
    // or moved here must be followed there. The workplace code is filled up on the left: "12"
    // becomes "00012", and a code of five or more characters stays as it is.
    return {QStringLiteral("%1").arg(f.compcode.trimmed(), 5, QLatin1Char('0')),
            scrambledPin(f.password),
            scrambledCard(f.barcode),
            f.name.trimmed(),
            modError::ScrambleIdNumber(f.jumin.trimmed(), empid),
            f.male ? QStringLiteral("남") : QStringLiteral("여"),
            f.staff,
            f.staffName,
            f.station,
            f.statName,
            f.nation,
            f.zip.trimmed(),
            f.address.trimmed(),
            f.details.trimmed(),
            f.tel.trimmed(),
            f.email.trimmed(),
            f.payType,
            f.service,
            modUtil::NormalizeDateText(f.insdate),
            f.bankOwn.trimmed(),
            f.bank,
            f.bankNum.trimmed(),
            f.authMode};
}

void storePhoto(const QString &empid, const Photo &photo)
{
    // Deleting first replaces an existing picture without asking whether there is one. A photo
    // with no bytes therefore just removes the stored picture.
    db().exec(QStringLiteral("delete from TPhoto where empid=?1"), {empid});
    if (!photo.bytes.isEmpty())
        db().exec(QStringLiteral("insert into TPhoto(empid,photo,psize) values(?1,?2,?3)"),
                  {empid, photo.bytes, qint64(photo.bytes.size())});
}

void addDefaultWorkSetting(const QString &empid, const EmpForm &f)
{
    // The first setting starts on the entry date, normalised in the same way as the insdate that
    // commonValues stores.
    modCdLt::AddDefaultEmpSet(empid, modUtil::NormalizeDateText(f.insdate), f.workType, f.workTypeName,
                              modEmpSet::TeamOne, f.payType);
}

Employee fromRow(const Row &r)
{
    Employee e;
    e.empid = r.text(QStringLiteral("empid"));
    e.compcode = r.text(QStringLiteral("compcode"));
    e.name = r.text(QStringLiteral("name"));
    e.password = modHyDroc::DecodeText(r.text(QStringLiteral("empcd")), modHyDroc::PasswordKey);
    // Needs e.empid, which must be assigned before this line: the resident number was scrambled
    // together with the employee number and can only be read back with the same one.
    e.jumin = modError::UnscrambleIdNumber(r.text(QStringLiteral("jumin")), e.empid);
    e.barcode = modHyDroc::DecodeText(r.text(QStringLiteral("barcode")), modHyDroc::PasswordKey);
    e.sex = r.text(QStringLiteral("sex"));
    e.staff = r.text(QStringLiteral("staff"));
    e.station = r.text(QStringLiteral("station"));
    e.nation = r.text(QStringLiteral("nation"));
    e.service = r.text(QStringLiteral("service"));
    e.payType = r.text(QStringLiteral("paytype"));
    e.zip = r.text(QStringLiteral("zipcode"));
    e.address = r.text(QStringLiteral("address"));
    e.details = r.text(QStringLiteral("details"));
    e.photo = r.text(QStringLiteral("photo"));
    e.tel = r.text(QStringLiteral("tel"));
    e.email = r.text(QStringLiteral("email"));
    e.insdate = r.text(QStringLiteral("insdate"));
    e.enddate = r.text(QStringLiteral("enddate"));
    e.bankOwn = r.text(QStringLiteral("bankown"));
    e.bank = r.text(QStringLiteral("bank"));
    e.bankNum = r.text(QStringLiteral("banknum"));
    e.authMode = int(r.integer(QStringLiteral("plusF1")));
    e.state = int(r.integer(QStringLiteral("isview")));
    return e;
}

} // namespace

std::optional<Employee> loadEmployee(const QString &empid)
{
    const auto rows = db().rows(QStringLiteral("select * from Temp where empid=?1"), {empid});
    if (rows.empty())
        return std::nullopt;
    return fromRow(rows.front());
}

QByteArray loadPhoto(const QString &empid)
{
    // A null result means there is no picture to show and becomes an empty array.
    const QVariant bytes = db().scalar(QStringLiteral("select photo from TPhoto where empid=?1"), {empid});
    return bytes.isNull() ? QByteArray() : bytes.toByteArray();
}

void deletePhoto(const QString &empid)
{
    db().exec(QStringLiteral("delete from TPhoto where empid=?1"), {empid.trimmed()});
}

SaveResult insertEmployee(const EmpForm &form, const std::optional<Photo> &photo, const QString &userId)
{
    const QString empid = form.empid.trimmed();
    Transaction tx(db());
    // The check runs in the same transaction as the insert. Returning here skips the commit, and
    // up to this point nothing has been written.
    if (db().scalar(QStringLiteral("select count(*) from Temp where empid=?1"), {empid}).toLongLong() != 0)
        return SaveResult::Duplicate;

    std::vector<QVariant> values = commonValues(empid, form);
    // These follow the 23 common values as ?24 to ?26: photo name, employee number and registering
    // user. Without a photo the name is empty text.
    values.push_back(photo ? photo->fileName : QString());
    values.push_back(empid);
    values.push_back(userId.trimmed());
    db().exec(QStringLiteral("insert into Temp(compcode,empcd,barcode,name,jumin,sex,staff,staffname,station,"
                             "statname,nation,zipcode,address,details,tel,email,paytype,service,insdate,bankown,"
                             "bank,banknum,plusF1,photo,empid,regid,admin) "
                             "values(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20,?21,"
                             "?22,?23,?24,?25,?26,'')"),
              values);
    addDefaultWorkSetting(empid, form);
    if (photo)
        storePhoto(empid, *photo);
    tx.commit();
    return SaveResult::Saved;
}

SaveResult updateEmployee(const QString &empid, const EmpForm &form, const QString &storedPhoto,
                          const std::optional<Photo> &photo)
{
    Transaction tx(db());
    // The state has to be read before the update below overwrites it, because the steps after it
    // still depend on what the employee was.
    const QVariant state = db().scalar(QStringLiteral("select isview from Temp where empid=?1"), {empid});
    if (state.isNull())
        return SaveResult::Missing;
    const bool waiting = state.toInt() == Waiting;
    // Retired (0) stays 0, while Active (1) and Waiting (2) both give 1. Saving the window
    // therefore never brings a retired employee back; that is a separate action.
    const int newState = state.toInt() == Retired ? Retired : Active;

    std::vector<QVariant> values = commonValues(empid, form);
    // Here ?24 to ?26 are photo name, new state and employee number, an order that differs from
    // insertEmployee. The statement sets the photo column on every save, so without a new picture
    // the name the window holds is written back.
    values.push_back(photo ? photo->fileName : storedPhoto);
    values.push_back(newState);
    values.push_back(empid);
    db().exec(QStringLiteral("update Temp set compcode=?1,empcd=?2,barcode=?3,name=?4,jumin=?5,sex=?6,staff=?7,"
                             "staffname=?8,station=?9,statname=?10,nation=?11,zipcode=?12,address=?13,"
                             "details=?14,tel=?15,email=?16,paytype=?17,service=?18,insdate=?19,bankown=?20,"
                             "bank=?21,banknum=?22,plusF1=?23,photo=?24,isview=?25,admin='' where empid=?26"),
              values);
    // Tests the state from before the update. For an employee who was already active or retired,
    // this save leaves the work settings alone.
    if (waiting)
        addDefaultWorkSetting(empid, form);
    // Without a newly chosen photo the TPhoto row is not touched.
    if (photo)
        storePhoto(empid, *photo);
    tx.commit();
    return SaveResult::Saved;
}

} // namespace modEmpData
