// The access log: the login attempts of TLog for a period, narrowed by administrator name, PC
// or address and by result, with a count per name and address; and the deletion of attempts.
#pragma once

#include "platform/db/db.h"

#include <QString>

#include <vector>

namespace modAccessLog {

// What the search text is matched against; Name also when no kind is chosen.
enum class SearchKind { None, Name, Pc, Ip };
// Which results are listed; Account is every code other than "AT" and "SF".
enum class ResultFilter { All, Success, Account, Password };

struct Filter {
    QString from;   // "yyyy-mm-dd", first day
    QString to;     // "yyyy-mm-dd", last day, included whole
    SearchKind kind = SearchKind::None;
    QString text;   // matched as a part of the field, taken literally
    ResultFilter result = ResultFilter::All;
};

struct Entry {
    qint64 num = 0;
    QString logacc;
    QString name;
    QString logdate;   // "yyyy-mm-dd hh:mm:ss"
    QString logpc;
    QString logip;
    QString resultText;
};

struct Count {
    QString name;
    QString logip;
    int attempts = 0;
};

// The text shown for a result code: "인증성공", "암호실패", anything else "계정실패".
QString ResultText(const QString &code);

// Attempts whose number belongs to an administrator (TMaster), by moment then number.
std::vector<Entry> List(const platform::db::Reader &db, const Filter &filter);
// The same attempts counted per administrator name and address.
std::vector<Count> Counts(const platform::db::Reader &db, const Filter &filter);
// Deletes the attempts by row key, all or nothing; returns the rows deleted.
int Delete(platform::db::Connection &conn, const std::vector<qint64> &nums);

} // namespace modAccessLog
