// A row of the input readers' tables: what a person types into a box of one kind and what the
// box makes of it, a value or the refusal's message. The check itself is in number_test.cpp;
// each reader's file instantiates its own tables.
#pragma once

#include "platform/input/reading.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

namespace inputtest {

struct ReadingCase {
    const char *name;
    std::function<platform::input::Reading(const QString &typed)> read;
    QString typed;
    std::optional<qint64> value; // nothing: refused with message
    QString message = {};
};

inline void PrintTo(const ReadingCase &c, std::ostream *os) { *os << c.name; }

class ReadsTyped : public ::testing::TestWithParam<ReadingCase> {};

inline std::string caseName(const ::testing::TestParamInfo<ReadingCase> &info) { return info.param.name; }

} // namespace inputtest
