// Small helpers the meal queries share: statements whose values are bound by name, the
// LIKE pattern of a typed name part, and the meal code rules.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace mealSql {

// A statement built from fixed text with every value bound by name (":name").
class Query {
public:
    explicit Query(QString sql = QString()) : m_sql(std::move(sql)) {}
    Query &operator<<(const QString &text)
    {
        m_sql += text;
        return *this;
    }
    // Appends text and binds value under name (name appears in text).
    Query &add(const QString &text, const QString &name, const QVariant &value)
    {
        m_sql += text;
        bind(name, value);
        return *this;
    }
    Query &bind(const QString &name, const QVariant &value);
    // Appends " and " with the conditions (built with a name prefix) and binds their values.
    Query &add(const platform::db::Conditions &conditions);
    // Binds the values of named conditions.
    Query &bind(const platform::db::Conditions &conditions);
    const QString &sql() const { return m_sql; }

    // Runs it on the main connection; throws platform::db::DbError.
    std::vector<platform::db::Row> rows() const;
    // Runs it in a report's read.
    std::vector<platform::db::Row> rows(const platform::db::Reader &db) const;
    QVariant scalar() const;
    int exec() const;

private:
    platform::db::Statement prepared() const;
    // st with the values bound.
    platform::db::Statement bound(platform::db::Statement st) const;
    QString m_sql;
    std::vector<std::pair<QString, QVariant>> m_binds;
};

// "%part%" with LIKE's wildcards and the escape character in part matching only themselves;
// use with "like :x escape '\'".
using platform::db::containsPattern;
inline const QString LikeEscape = QStringLiteral(" escape '\\'");

// The meal number of a meal code: its last two characters as a number (10001 gives 1).
int mealNumber(const QString &mealCode);

// The meal group key of the first meal group in use (the M10 code with the lowest num);
// empty when there is none.
QString firstMealGroup();

} // namespace mealSql
