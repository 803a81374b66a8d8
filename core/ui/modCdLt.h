// modCdLt, the window half: the combo fillers. The shared database routines and the rows
// behind the fillers are core/modCdLt.h, included here. Every filler throws
// platform::db::DbError on a database failure.
#pragma once

#include "core/modCdLt.h"

#include <QString>
#include <QVariant>

#include <vector>

class QComboBox;

namespace modCdLt {

// Fills combo from the rows of modCdLt::TableEntries: each entry shows textColumn and carries
// valueColumn as its number. With addFirst not 0 a first entry firstText with number 0 comes
// before them. Values in condition are "?" bound from params.
void FillComboFromTable(QComboBox *combo, const QString &table, const QString &valueColumn,
                        const QString &textColumn, const QString &condition = QString(),
                        const std::vector<QVariant> &params = {}, const QString &order = QString(),
                        int addFirst = 0, const QString &firstText = QString());
// Fills combo with the items of a TCode group (name shown, scode as number) and sets its tag
// to the group, so modError::GetComboCode gives the six-character code.
void FillSubCodeCombo(QComboBox *combo, const QString &group, const QString &extraCondition = QString(),
                      const QString &order = QStringLiteral("scode"), int addFirst = 0,
                      const QString &firstText = QString());
// The in-use items of a TCode group, for the windows: the same as FillSubCodeCombo with the
// condition and the order fixed here, so no window writes SQL.
void FillCodeCombo(QComboBox *combo, const QString &group, CodeOrder order = CodeOrder::Code, int addFirst = 0,
                   const QString &firstText = QString());
// The workplaces in use (TLOffice), by code: the name shown, the code as number.
void FillWorkplaceCombo(QComboBox *combo, int addFirst = 0);
// The terminals in use of a kind (TMechine.ntype: 0 attendance, 1 meals), by name: the name
// shown, the code as number.
void FillTerminalCombo(QComboBox *combo, int ntype, int addFirst = 0);
// The items of a TCode group by name, with their spkey as number.
void FillCodeKeyCombo(QComboBox *combo, const QString &group);
// The earlier texts a person may pick again, each list as FillComboFromQuery gives it: the reasons
// of absence records (days or minutes off), the remarks of attendance days, the memos of outings.
void FillEarlierTextsCombo(QComboBox *combo, EarlierTexts which);
// Appends an empty, selected entry and then the distinct earlier values (modCdLt::QueryEntries);
// the combo is not cleared first.
void FillComboFromQuery(QComboBox *combo, const QString &table, const QString &columns, const QString &marker,
                        const QString &condition = QString(), const std::vector<QVariant> &params = {});

} // namespace modCdLt
