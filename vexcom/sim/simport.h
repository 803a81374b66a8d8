// A simulated terminal answering on a port of a temporary port folder, with VEXCOM_PORT_DIR
// pointing at that folder while it lives: what tests and benchmarks of the programs start.
// Close the library's port (VEX_ClosePort) before it goes.
#pragma once

#include "vexcom/sim/device.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vexsim {

class SimulatedPort {
public:
    explicit SimulatedPort(int comNumber = 3);
    ~SimulatedPort();
    SimulatedPort(const SimulatedPort &) = delete;
    SimulatedPort &operator=(const SimulatedPort &) = delete;

    Device &device() { return *m_device; }
    template <class F>
    auto with(F f) { return m_device->with(f); }
    const std::string &folder() const { return m_folder; }

private:
    std::string m_folder;
    std::unique_ptr<Device> m_device;
};

// The terminal's packed form of a moment (year 2000 to 2063).
std::uint32_t packMoment(int year, int month, int day, int hour, int minute, int second);

} // namespace vexsim
