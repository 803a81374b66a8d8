/*
 * Sets up a temporary port folder, a device linked into it and the environment variable naming it,
 * in that order, and on destruction withdraws the variable before stopping the device and deleting
 * the folder.
 */
#include "vexcom/sim/simport.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace vexsim {

SimulatedPort::SimulatedPort(int comNumber)
{
    char name[] = "/tmp/vexcom-sim-XXXXXX";
    if (!mkdtemp(name))
        throw std::runtime_error("mkdtemp");
    m_folder = name;
    m_device = std::make_unique<Device>();
    m_device->linkAs(m_folder, comNumber);
    setenv("VEXCOM_PORT_DIR", m_folder.c_str(), 1);
}

SimulatedPort::~SimulatedPort()
{
    unsetenv("VEXCOM_PORT_DIR");
    m_device.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

// Nothing is masked or checked, so parts must be in range.
std::uint32_t packMoment(int year, int month, int day, int hour, int minute, int second)
{
    return std::uint32_t(year - 2000) << 26 | std::uint32_t(month) << 22 | std::uint32_t(day) << 17
        | std::uint32_t(hour) << 12 | std::uint32_t(minute) << 6 | std::uint32_t(second);
}

} // namespace vexsim
