// A simulated terminal on a pseudo-terminal: a thread answers the requests that arrive
// on the master side; the library opens the slave side like a serial port.
#pragma once

#include "vexcom/sim/terminal.h"

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vexsim {

class Device {
public:
    Device();
    ~Device();
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;

    // The slave path, for instance /dev/pts/7.
    const std::string &slavePath() const { return m_slavePath; }
    // Makes the port COMn of a port folder lead to this device.
    void linkAs(const std::string &portDir, int comNumber) const;

    // Runs f on the terminal's state under the device's lock.
    template <class F>
    auto with(F f)
    {
        std::lock_guard lock(m_mutex);
        return f(m_terminal);
    }

    // Every request received so far, in order.
    std::vector<Frame> requests();
    std::vector<std::uint32_t> commands();
    void clearRequests();
    // Called on the device's thread for each request (the demo prints them).
    void setObserver(std::function<void(const Frame &)> observer);

private:
    void run();
    bool writeAll(const std::vector<std::uint8_t> &bytes);

    std::mutex m_mutex;
    Terminal m_terminal;
    std::vector<Frame> m_requests;
    std::function<void(const Frame &)> m_observer;
    int m_master = -1;
    int m_slave = -1;
    int m_stop[2] = {-1, -1};
    std::string m_slavePath;
    std::thread m_thread;
};

} // namespace vexsim
