#include "desk/attendcalc/querycache.h"

namespace attendcalc {

platform::db::Statement &QueryCache::statement(const char *sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = m_statements.emplace(sql, m_conn.prepare(QString::fromUtf8(sql))).first;
    // Every use ends in a reset (Use's destructor), so the statement is ready to be bound.
    return it->second;
}

QueryCache::Use QueryCache::prepared(const char *sql) { return Use(statement(sql)); }

QueryCache::Use QueryCache::run(const char *sql, std::initializer_list<QVariant> params)
{
    platform::db::Statement &st = statement(sql);
    st.bindAll(params);
    return Use(st);
}

QVariant QueryCache::scalar(const char *sql, std::initializer_list<QVariant> params)
{
    Use use = run(sql, params);
    return use->next() ? use->value(0) : QVariant();
}

int QueryCache::exec(const char *sql, std::initializer_list<QVariant> params)
{
    Use use = run(sql, params);
    return use->execute();
}

} // namespace attendcalc
