// One stored pay record (a TEIncome row) as the screens, slips and ledgers read it.
#pragma once

#include "desk/paycalc/payMoney.h"
#include "platform/db/db.h"

#include <QString>

#include <array>

namespace payIncome {

using payMoney::Tenths;

struct IncomeRow {
    qint64 num = 0;
    QString empid, paytype, insdate, clsdate, memo;
    qint64 workdate = 0, worktime = 0;
    Tenths salepay = 0, datepay = 0, timepay = 0;
    Tenths workpay = 0, bonus = 0, monpay = 0, foodpay = 0;
    std::array<Tenths, 8> ovepay{};      // [1] .. [7]
    std::array<qint64, 10> ovetime{};    // [1] .. [9]: minutes [1]..[5], day counts [6]..[9]
    std::array<Tenths, 5> mintax{};      // mintax1 .. mintax5
    std::array<Tenths, 3> minpay{};      // minpay1 .. minpay3
    std::array<Tenths, 8> bonus8{};      // bonus1 .. bonus8
    std::array<QString, 8> bonname;      // bonname1 .. bonname8
    std::array<Tenths, 7> sumpay{};      // [1] .. [6]
};

// Fills out from a row that selected the record's own columns (i.* of TEIncome) under their names.
void readIncome(const platform::db::Row &row, IncomeRow &out);

} // namespace payIncome
