// The pay-setting types (TEPaySet): one rule per pay type and employee type with the base days
// and hours, the five extra-work rates, the meal pay and the three deduction switches, which the
// monthly pay calculation applies to every employee of the pair. Runs on modMain::DbConn() and
// throws platform::db::DbError on a database failure.
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace modPaySet {

// The rule as the dialog edits it.
struct Rule {
    qint64 num = 0;
    QString paytype;   // E04 + item
    QString payname;
    QString service;   // E06 + item
    int dftday = 0;
    int dfttime = 0;
    // Percentages: overtime, night, holiday, holiday overtime, holiday night.
    std::array<qint64, 5> rates{};
    qint64 foodpay = 0;
    int abslog = 0;
    int latlog = 0;
    int earlog = 0;
    QString insdate;
    QString regid;
};

// A listed rule with the employee type's name.
struct Line {
    Rule rule;
    QString serviceName;
};

// The current rules (isview 1) whose employee type has a code row, by pay type and employee
// type.
std::vector<Line> list();
// The rule with key num, or nothing.
std::optional<Rule> load(qint64 num);

// A refusal of the typed values: the message, its box title and which field takes the focus
// (Days, Hours, or the rate row 2 to 6 of the rate grid).
struct Refusal {
    enum Field { Days, Hours, Rate } field;
    int rateRow = 0;
    QString text;
    QString title;
};
// Checks the base days (1 to 30) and hours (1 to 16), given as whole numbers, and the rates
// (0 to 300) in grid order. Nothing when they may be saved.
std::optional<Refusal> check(int days, int hours, const std::array<qint64, 5> &rates);

// The duplicate refusal when another rule of the pair exists.
inline const QString DuplicateText =
    QStringLiteral("급여설정은 적용년월이 중복적일 수 있습니다. 다시 확인 하십시오.");

// True when a rule other than num holds the pair, whatever its date.
bool pairTaken(qint64 num, const QString &paytype, const QString &service);

// Adds the rule unless the pair has one; returns the new key, or 0 when the pair exists. The
// check and the insert are one transaction.
qint64 insert(const Rule &rule);
// Rewrites rule.num's employee type, values, date and regid (pay type and name stay) unless
// another rule holds the pair; false then. The check and the update are one transaction.
bool update(const Rule &rule);
// Deletes the rule with key num.
void remove(qint64 num);

} // namespace modPaySet
