/*
 * Fills combo boxes with code lists, workplaces, terminals and texts entered earlier. The fillers
 * work in layers: the named ones pick table, columns, condition and order, and pass them to
 * FillComboFromTable, FillSubCodeCombo or FillComboFromQuery, which read the entries and put them
 * into the box. The first two replace the content of the box through fill, while
 * FillComboFromQuery adds to what is there.
 */
#include "desk/core/ui/modCdLt.h"

#include <QComboBox>

namespace modCdLt {

namespace {

// Each item carries its code as item data. The optional first row has the number 0 as data, so a
// caller can tell it from a real entry whatever its text says.
void fill(QComboBox *combo, const std::vector<ComboEntry> &entries, int addFirst, const QString &firstText)
{
    combo->clear();
    if (addFirst != 0)
        combo->addItem(firstText, QVariant(qint64(0)));
    for (const auto &e : entries)
        combo->addItem(e.text, QVariant(e.data));
}

} // namespace

void FillComboFromTable(QComboBox *combo, const QString &table, const QString &valueColumn, const QString &textColumn,
                        const QString &condition, const std::vector<QVariant> &params, const QString &order,
                        int addFirst, const QString &firstText)
{
    fill(combo, TableEntries(table, valueColumn, textColumn, condition, params, order), addFirst, firstText);
}

void FillSubCodeCombo(QComboBox *combo, const QString &group, const QString &extraCondition, const QString &order,
                      int addFirst, const QString &firstText)
{
    // The entries are read before fill clears the box, so a read that throws leaves the old items
    // in place.
    const auto entries = SubCodeEntries(group, extraCondition, order);
    fill(combo, entries, addFirst, firstText);
    // Keeps the group with the box as a dynamic property, so that code holding just the combo can
    // find out which group it shows.
    combo->setProperty("tag", group);
}

void FillCodeCombo(QComboBox *combo, const QString &group, CodeOrder order, int addFirst, const QString &firstText)
{
    // An order other than Name or CodeDescending sorts by ascending code.
    const QString by = order == CodeOrder::Name             ? QStringLiteral("name")
                       : order == CodeOrder::CodeDescending ? QStringLiteral("scode desc")
                                                            : QStringLiteral("scode");
    FillSubCodeCombo(combo, group, QStringLiteral("isview=1"), by, addFirst, firstText);
}

void FillWorkplaceCombo(QComboBox *combo, int addFirst)
{
    FillComboFromTable(combo, QStringLiteral("TLOffice"), QStringLiteral("code"), QStringLiteral("name"),
                       QStringLiteral("isview=1"), {}, QStringLiteral("code"), addFirst);
}

void FillTerminalCombo(QComboBox *combo, int ntype, int addFirst)
{
    FillComboFromTable(combo, QStringLiteral("TMechine"), QStringLiteral("code"), QStringLiteral("name"),
                       QStringLiteral("ntype=? and isview=1"), {ntype}, QStringLiteral("name"), addFirst);
}

void FillCodeKeyCombo(QComboBox *combo, const QString &group)
{
    // Differs from FillCodeCombo in its item data, which comes from spkey instead of the code.
    FillComboFromTable(combo, QStringLiteral("TCode"), QStringLiteral("spkey"), QStringLiteral("name"),
                       QStringLiteral("mcode=? and isview=1"), {group}, QStringLiteral("name"));
}

void FillEarlierTextsCombo(QComboBox *combo, EarlierTexts which)
{
    switch (which) {
    case EarlierTexts::AbsenceReasons:
        FillComboFromQuery(combo, QStringLiteral("TEAttend"), QStringLiteral("1,attetc"), QStringLiteral("-"),
                           QStringLiteral("isview=1 and holdate+mindate>0"));
        break;
    case EarlierTexts::DayRemarks:
        FillComboFromQuery(combo, QStringLiteral("TEAttend"), QStringLiteral("1,attetc"), QStringLiteral("-"),
                           QStringLiteral("isview=1 and attetc<>''"));
        break;
    case EarlierTexts::OutingMemos:
        FillComboFromQuery(combo, QStringLiteral("TESalDuty"), QStringLiteral("1,memo"), QStringLiteral("-"),
                           QStringLiteral("isview=1 and memo<>''"));
        break;
    }
}

void FillComboFromQuery(QComboBox *combo, const QString &table, const QString &columns, const QString &marker,
                        const QString &condition, const std::vector<QVariant> &params)
{
    const auto entries = QueryEntries(table, columns, marker, condition, params);
    // The box is not cleared here, so items and typed text choices already present stay above the
    // blank row. That row is then selected, which leaves the box showing nothing until the user
    // picks a text.
    combo->addItem(QString(), QVariant(qint64(0)));
    combo->setCurrentIndex(combo->count() - 1);
    for (const auto &e : entries)
        combo->addItem(e.text, QVariant(e.data));
}

} // namespace modCdLt
