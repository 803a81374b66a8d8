// A kind of run of the layer's own tests, as every run is one: the layer's runs tested bare.
#pragma once

#include "platform/db/run.h"

#include <chrono>
#include <utility>

namespace dbtest {

class TestRun : public platform::db::Run<TestRun> {
public:
    static constexpr char RunName[] = "test run";
    static constexpr char RunTitle[] = "시험 작업";
    explicit TestRun(platform::db::Connection &conn, platform::db::RunOptions options = {}) : Run(conn, std::move(options)) {}
    using Run::batch;
};

// A long run's options: batches of rows, each holding the file at most hold.
inline platform::db::RunOptions batchesOf(int rows, std::chrono::milliseconds hold = std::chrono::milliseconds(
                                                       platform::db::RunOptions::kHoldMs))
{
    platform::db::RunOptions options;
    options.batchRows = rows;
    options.hold = hold;
    return options;
}

} // namespace dbtest
