/*
 * Gives a test its own port folder and, through TerminalTest, a simulated terminal behind an open
 * port. PortDir steers the process-wide port by an environment variable and the stored index, so
 * only one may live at a time. SetUp creates folder, device and port in that order, and TearDown
 * releases them in reverse.
 */
#include "sim_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vextest {

PortDir::PortDir()
{
    char name[] = "/tmp/vexcom-test-XXXXXX";
    if (!mkdtemp(name))
        throw std::runtime_error("mkdtemp");
    m_path = name;
    setenv("VEXCOM_PORT_DIR", m_path.c_str(), 1);
    // The port outlives each test, so an index found earlier would change where the next search
    // starts.
    vexcom::TerminalPort::instance().setStoredIndex(2);
}

PortDir::~PortDir()
{
    VEX_ClosePort();
    unsetenv("VEXCOM_PORT_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::uint8_t> readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool fileExists(const std::string &path) { return std::filesystem::exists(path); }

void writeFile(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

std::uint32_t pack(int year, int month, int day, int hour, int minute, int second)
{
    return std::uint32_t(year - 2000) << 26 | std::uint32_t(month) << 22 | std::uint32_t(day) << 17
        | std::uint32_t(hour) << 12 | std::uint32_t(minute) << 6 | std::uint32_t(second);
}

void TerminalTest::SetUp()
{
    dir = std::make_unique<PortDir>();
    device = std::make_unique<vexsim::Device>();
    device->linkAs(dir->path(), 3);
    ASSERT_EQ(VEX_OpenPort(), 0);
    // Drops the link check of the open, so request lists start with the test's own calls.
    device->clearRequests();
}

void TerminalTest::TearDown()
{
    VEX_ClosePort();
    device.reset();
    dir.reset();
}

} // namespace vextest
