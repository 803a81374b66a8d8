// Test support: a temporary port folder with simulated terminals linked in as COMn.
#pragma once

#include "vexcom/link.h"
#include "vexcom/sim/device.h"
#include "vexcom/vexcom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace vextest {

// A temporary folder that VEXCOM_PORT_DIR points at while it lives.
class PortDir {
public:
    PortDir();
    ~PortDir();
    const std::string &path() const { return m_path; }
    std::string file(const std::string &name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::vector<std::uint8_t> readFile(const std::string &path);
bool fileExists(const std::string &path);
void writeFile(const std::string &path, const std::vector<std::uint8_t> &bytes);
std::uint32_t pack(int year, int month, int day, int hour, int minute, int second);

// Milliseconds a call took.
template <class F>
long long elapsedMs(F f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// Protocol seconds of ms milliseconds while it lives: a silent terminal costs a test a
// fraction of the real time-out.
class ShortSeconds {
public:
    explicit ShortSeconds(int ms = 40) { vexcom::TerminalPort::instance().setSecondMs(ms); }
    ~ShortSeconds() { vexcom::TerminalPort::instance().setSecondMs(1000); }
    ShortSeconds(const ShortSeconds &) = delete;
    ShortSeconds &operator=(const ShortSeconds &) = delete;
};

// The port's own calls while it lives, keeping the longest wait for input one read asked for:
// a test judges the time-out a call used by what it asked, which no load of the machine
// lengthens, and the time it took only from below.
class LongestWait {
public:
    LongestWait()
    {
        asked = 0;
        vexcom::TerminalPort::instance().setOps(&ops);
    }
    ~LongestWait() { vexcom::TerminalPort::instance().setOps(nullptr); }
    LongestWait(const LongestWait &) = delete;
    LongestWait &operator=(const LongestWait &) = delete;
    int ms() const { return asked; }

private:
    static long read(int handle, std::uint8_t *buffer, std::size_t capacity, int timeoutMs)
    {
        asked = std::max(asked, timeoutMs);
        return vexcom::posixPortOps().read(handle, buffer, capacity, timeoutMs);
    }
    static inline int asked = 0;
    static inline const vexcom::PortOps ops{vexcom::posixPortOps().open,  vexcom::posixPortOps().close,
                                            vexcom::posixPortOps().purge, vexcom::posixPortOps().write,
                                            &LongestWait::read,           vexcom::posixPortOps().nowMs};
};

// One simulated terminal on COM3, with the port open.
class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    template <class F>
    auto terminal(F f) { return device->with(f); }

    std::unique_ptr<PortDir> dir;
    std::unique_ptr<vexsim::Device> device;
};

} // namespace vextest
