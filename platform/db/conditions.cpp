// The conditions of a query's where clause with their values, and the pattern of a text search.
#include "platform/db/db.h"

#include <iterator>

namespace platform::db {

void Conditions::add(const QString &fragment, const QVariant &value)
{
    // Stored before the number is taken, so numbering starts at 1: with no prefix and m_before 2,
    // the first "?%1" becomes "?3".
    m_params.push_back(value);
    if (m_prefix.isEmpty()) {
        add(fragment.arg(m_before + m_params.size()));
        return;
    }
    QString named = fragment;
    // Named placeholders count from 1 whatever m_before is, which gives the same names
    // namedParams() builds from each value's position.
    named.replace(QStringLiteral("?%1"), QLatin1Char(':') + m_prefix + QStringLiteral("%1"));
    add(named.arg(m_params.size()));
}

Conditions Conditions::following(std::size_t valuesBefore)
{
    Conditions c;
    c.m_before = valuesBefore;
    return c;
}

QString Conditions::andClause() const
{
    return m_sql.isEmpty() ? QString() : QStringLiteral(" and ") + m_sql + QLatin1Char(' ');
}

void Conditions::appendTo(QString &sql, std::vector<QVariant> &params) const
{
    sql += andClause();
    // The "?" numbers were fixed as each fragment was added, so they fit only if params already
    // holds exactly m_before values here.
    params.insert(params.end(), m_params.begin(), m_params.end());
}

std::vector<std::pair<QString, QVariant>> Conditions::namedParams() const
{
    std::vector<std::pair<QString, QVariant>> out;
    for (std::size_t i = 0; i < m_params.size(); ++i)
        out.emplace_back(QLatin1Char(':') + m_prefix + QString::number(i + 1), m_params[i]);
    return out;
}

void Conditions::add(const QString &fragment)
{
    if (!m_sql.isEmpty())
        m_sql += QStringLiteral(" and ");
    // Fragments are joined bare: one with an "or" at its top level must bring its own parentheses.
    m_sql += fragment;
}

void Conditions::addContains(const QString &column, const QString &text)
{
    add(column + QStringLiteral(" like ?%1 escape '\\'"), containsPattern(text));
}

QString containsPattern(const QString &text)
{
    QString pattern = text;
    // The backslash goes first, or it would double the ones put before % and _: "5%_" ends as
    // "%5\%\_%".
    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + pattern + QLatin1Char('%');
}

QString Conditions::whereClause() const { return m_sql.isEmpty() ? QString() : QStringLiteral("where ") + m_sql; }

} // namespace platform::db
