#include "desk/attendcalc/querycache.h"

namespace attendcalc {

QueryCache::Use QueryCache::run(const char *sql, std::initializer_list<QVariant> params)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = m_statements.emplace(sql, m_conn.prepare(QString::fromUtf8(sql))).first;
    // Every use ends in a reset (Use's destructor), so the statement is ready to be bound.
    it->second.bindAll(params);
    return Use(it->second);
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
