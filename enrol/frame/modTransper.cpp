/*
 * Packs the five loose values into one ImportedPerson and hands it to
 * modTransper_Att::SaveImportedEmployee, whose result and exceptions pass through unchanged to the
 * caller.
 */
#include "enrol/frame/modTransper.h"

#include "terminals/modTransper_Ext.h"

namespace modTransper {

bool SaveImportedEmployee(const QString &empId, const QString &name, const QString &password, int level,
                          const QString &registered)
{
    modTransper_Att::ImportedPerson person;
    person.empid = empId;
    person.name = name;
    person.password = password;
    person.level = level;
    person.date = registered;
    return modTransper_Att::SaveImportedEmployee(person);
}

} // namespace modTransper
