/*
 * Puts rows from the core half into combo boxes, each entry showing a text and carrying a number
 * as its data. The fillers hand their rows to one of two helpers: fill replaces the combo's
 * contents, appendAfterBlank adds to them. The rows are read before the combo is touched, so a
 * database failure leaves its entries as they were.
 */
#include "core/ui/modCdLt.h"

#include <QComboBox>

namespace modCdLt {

namespace {

void fill(QComboBox *combo, const std::vector<ComboEntry> &entries, int addFirst, const QString &firstText)
{
    combo->clear();
    // GetComboCode reads this entry as the tag followed by 000.
    if (addFirst != 0)
        combo->addItem(firstText, QVariant(qint64(0)));
    for (const auto &e : entries)
        combo->addItem(e.text, QVariant(e.data));
}

// Appends an empty, selected entry and then entries; the combo is not cleared first.
void appendAfterBlank(QComboBox *combo, const std::vector<ComboEntry> &entries)
{
    combo->addItem(QString(), QVariant(qint64(0)));
    // Must come before the rows are added, while the last index is still the blank's: with three
    // entries already there, the blank is index 3. A second call adds another blank and its rows
    // again.
    combo->setCurrentIndex(combo->count() - 1);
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
    const auto entries = SubCodeEntries(group, extraCondition, order);
    fill(combo, entries, addFirst, firstText);
    // Set last, so a failed read keeps the old tag with the old entries. With tag ABC, an entry
    // numbered 7 reads as ABC007.
    combo->setProperty("tag", group);
}

void FillCodeCombo(QComboBox *combo, const QString &group, CodeOrder order, int addFirst, const QString &firstText)
{
    fill(combo, CodeEntries(group, order), addFirst, firstText);
    combo->setProperty("tag", group);
}

void FillWorkplaceCombo(QComboBox *combo, int addFirst) { fill(combo, WorkplaceEntries(), addFirst, QString()); }

void FillTerminalCombo(QComboBox *combo, int ntype, int addFirst)
{
    fill(combo, TerminalEntries(ntype), addFirst, QString());
}

// No tag is set, as the number here is the spkey and not the scode that GetComboCode builds on.
void FillCodeKeyCombo(QComboBox *combo, const QString &group) { fill(combo, CodeKeyEntries(group), 0, QString()); }

void FillEarlierTextsCombo(QComboBox *combo, EarlierTexts which) { appendAfterBlank(combo, EarlierTextEntries(which)); }

void FillComboFromQuery(QComboBox *combo, const QString &table, const QString &columns, const QString &marker,
                        const QString &condition, const std::vector<QVariant> &params)
{
    appendAfterBlank(combo, QueryEntries(table, columns, marker, condition, params));
}

} // namespace modCdLt
