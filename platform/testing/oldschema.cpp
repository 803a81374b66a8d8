#include "platform/testing/oldschema.h"

namespace platform::testing {

namespace {

struct OldIndex {
    int since;
    const char *name;   // "ux_" for a unique index
    const char *definition;
};

// Named by their place in their table's list, as versions 1 to 3 named them.
const OldIndex kOldIndexes[] = {
    {1, "ix_TLog_1", "TLog (logdate)"},
    {1, "ux_TLOffice_1", "TLOffice (code)"},
    {1, "ux_TBodCode_1", "TBodCode (bod, code)"},
    {1, "ux_TCode_1", "TCode (mcode, scode)"},
    {1, "ix_TLOption_1", "TLOption (code)"},
    {1, "ix_Temp_1", "Temp (staff)"},
    {1, "ux_Temp_1", "Temp (empid)"},
    {1, "ix_TETimeSet_1", "TETimeSet (code, timecode)"},
    {1, "ux_TEmpSet_1", "TEmpSet (empid)"},
    {1, "ux_TInitLog_1", "TInitLog (mechine)"},
    {1, "ix_TEHistory_1", "TEHistory (empid, hisdate)"},
    {1, "ix_TEHistory_2", "TEHistory (hisdate, histime)"},
    {1, "ix_TEHistory_3", "TEHistory (isview)"},
    {1, "ix_TEAttend_1", "TEAttend (attdate)"},
    {1, "ix_TEAttend_2", "TEAttend (attid, moddate)"},
    {1, "ix_TESalDuty_1", "TESalDuty (attid, moddate)"},
    {1, "ix_TESalDuty_2", "TESalDuty (outdate)"},
    {1, "ux_TEPaySet_1", "TEPaySet (paytype, service)"},
    {1, "ux_TESaleSet_1", "TESaleSet (empid)"},
    {1, "ix_TBonusCode_1", "TBonusCode (insdate)"},
    {1, "ix_TEBonus_1", "TEBonus (empid, insdate)"},
    {1, "ix_TEIncome_1", "TEIncome (insdate)"},
    {1, "ux_TEIncome_1", "TEIncome (empid, insdate)"},
    {1, "ix_TFAttend_1", "TFAttend (attid, attdate)"},
    {1, "ix_TFAttend_2", "TFAttend (attdate)"},
    {1, "ix_TFingers_1", "TFingers (empid, devices, nmaster)"},
    {2, "ux_TEAttend_1", "TEAttend (attid, attdate)"},
    {3, "ix_TEHistory_4", "TEHistory (btype, isview, hisdate, histime)"},
    {3, "ix_TESalDuty_3", "TESalDuty (attid, moddate, outdate, outtime)"},
    {3, "ix_TETimeSet_2", "TETimeSet (code, timecode, insdate)"},
    {3, "ix_TEAttend_3", "TEAttend (attid, moddate desc)"},
};

} // namespace

void makeOldVersion(platform::db::Connection &conn, int version)
{
    platform::db::Transaction tx(conn);
    for (const auto &index : conn.rows(QStringLiteral("select name from sqlite_master where type = 'index' "
                                                      "and sql is not null")))
        conn.execScript(QStringLiteral("drop index ") + index.text(QStringLiteral("name")));
    for (const OldIndex &index : kOldIndexes) {
        if (index.since > version)
            continue;
        const QString name = QLatin1String(index.name);
        conn.execScript(QStringLiteral("create %1index %2 on %3")
                            .arg(name.startsWith(QLatin1String("ux_")) ? QStringLiteral("unique ") : QString(), name,
                                 QLatin1String(index.definition)));
    }
    conn.execScript(QStringLiteral("pragma user_version = %1").arg(version));
    tx.commit();
}

} // namespace platform::testing
