// The meal authentication log: the meal authentications of a period with the result the
// meal-log processing wrote back, narrowed by department, terminal, key, result and name.
#pragma once

#include "platform/db/db.h"

#include <QString>

#include <vector>

namespace modMealHistory {

enum class ResultFilter { All, Registered, NotRegistered };

struct Filter {
    QString from;            // "yyyy-mm-dd", inclusive
    QString to;              // "yyyy-mm-dd", inclusive
    QString staff;           // department code, empty for all
    qint64 terminal = -1;    // terminal code as a number, -1 for all
    int funcKey = -1;        // 10, 16 to 19; -1 for all
    ResultFilter result = ResultFilter::All;
    QString name;            // part of the employee's name, empty for all
};

struct Row {
    qint64 num = 0;
    QString compcode;
    QString empid;
    QString name;
    QString staffName;
    QString hisdate;
    QString histime;
    QString hardno;
    QString terminal;        // the terminal's registered name, else its number
    int funcKey = 0;
    QString attoption;       // the result code as stored; empty before processing
    QString etc;
};

// Rows of history type kind (1 meals) by date and time; only employees of the register.
// A code below 90 counts as registered. The terminals' names and the rows are read in db.
// Throws platform::db::DbError.
std::vector<Row> load(const platform::db::Reader &db, int kind, const Filter &filter);

// The key's name: 10 "Enter", 16 to 19 "F1" to "F4", any other code empty text; and back.
QString keyName(int key);
int keyCode(const QString &name);

} // namespace modMealHistory
