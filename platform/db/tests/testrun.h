// A kind of run of the layer's own tests, as every run is one: the layer's runs tested bare.
#pragma once

#include "platform/db/run.h"

#include <utility>

namespace dbtest {

class TestRun : public platform::db::Run<TestRun> {
public:
    static constexpr char RunName[] = "test run";
    static constexpr char RunTitle[] = "시험 작업";
    explicit TestRun(platform::db::Connection &conn, platform::db::RunOptions options = {}) : Run(conn, std::move(options)) {}
    using Run::batch;
};

} // namespace dbtest
