/*
 * Keeps a statement's text and its named values apart until it runs: rows, scalar and exec each
 * prepare the text afresh, bind the whole list and then step or execute the result. Text and
 * values can therefore be added in either order, and one Query can run again after a value is
 * replaced.
 */
#include "desk/meals/mealSql.h"

#include "core/modMain.h"

namespace mealSql {

// A name already held gets the new value in place, so a name stands once in the list and the last
// value wins.
Query &Query::bind(const QString &name, const QVariant &value)
{
    for (auto &b : m_binds)
        if (b.first == name) {
            b.second = value;
            return *this;
        }
    m_binds.emplace_back(name, value);
    return *this;
}

Query &Query::add(const platform::db::Conditions &conditions)
{
    m_sql += conditions.andClause();
    return bind(conditions);
}

Query &Query::bind(const platform::db::Conditions &conditions)
{
    for (const auto &[name, value] : conditions.namedParams())
        bind(name, value);
    return *this;
}

platform::db::Statement Query::bound(platform::db::Statement st) const
{
    for (const auto &b : m_binds)
        st.bind(b.first, b.second);
    return st;
}

platform::db::Statement Query::prepared() const { return bound(modMain::DbConn().prepare(m_sql)); }

namespace {

std::vector<platform::db::Row> rowsOf(platform::db::Statement st)
{
    std::vector<QString> names;
    for (int i = 0; i < st.columnCount(); ++i)
        names.push_back(st.columnName(i));
    std::vector<platform::db::Row> out;
    while (st.next()) {
        platform::db::Row row;
        row.names = names;
        for (int i = 0; i < int(names.size()); ++i)
            row.m_values.push_back(st.value(i));
        out.push_back(std::move(row));
    }
    return out;
}

} // namespace

std::vector<platform::db::Row> Query::rows() const { return rowsOf(prepared()); }

std::vector<platform::db::Row> Query::rows(const platform::db::Reader &db) const
{
    return rowsOf(bound(db.prepare(m_sql)));
}

// Without a row the result is an invalid QVariant, which toString() turns into empty text and
// toLongLong() into 0.
QVariant Query::scalar() const
{
    auto st = prepared();
    return st.next() ? st.value(0) : QVariant();
}

int Query::exec() const
{
    auto st = prepared();
    return st.execute();
}

// A code of one or two characters is used whole, and text that is no number gives 0.
int mealNumber(const QString &mealCode) { return mealCode.right(2).toInt(); }

QString firstMealGroup()
{
    return Query(QStringLiteral("select substr(mcode,-2)||scode from TCode where mcode='M10' and isview=1 "
                                "order by num limit 1"))
        .scalar()
        .toString();
}

} // namespace mealSql
