/*
 * Runs a Terminal behind the master side of a pseudo-terminal. One thread waits for bytes, lets a
 * RequestReader cut them into frames, has the terminal answer each and writes the answer back. The
 * terminal, the request list and the observer are shared with the callers' threads and guarded by
 * one mutex. A pipe carries the order to stop, which the thread heeds both while waiting for input
 * and while waiting to write.
 */
#include "vexcom/sim/device.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace vexsim {

Device::Device()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    char name[128];
    if (ptsname_r(m_master, name, sizeof name) != 0)
        throw std::runtime_error("no pseudo-terminal name");
    m_slavePath = name;
    // Holding the slave open keeps the master readable while the library has the port closed.
    // The slave keeps the tty's default (cooked) settings: making it transparent is the library's job.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0 || pipe2(m_stop, O_CLOEXEC) != 0)
        throw std::runtime_error("no pseudo-terminal slave");
    // Non-blocking, so a full line makes write return EAGAIN and writeAll waits in poll, where the
    // stop pipe can end the wait.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // Started last, because run uses the descriptors and the pipe at once.
    m_thread = std::thread([this] { run(); });
}

// The order matters: wake the thread, join it, and only then close the descriptors it polls.
Device::~Device()
{
    const char stop = 1;
    (void)!::write(m_stop[1], &stop, 1);
    m_thread.join();
    ::close(m_stop[0]);
    ::close(m_stop[1]);
    ::close(m_slave);
    ::close(m_master);
}

// Removes an earlier link of that name first, since symlink fails on an existing name.
void Device::linkAs(const std::string &portDir, int comNumber) const
{
    const std::string link = portDir + "/COM" + std::to_string(comNumber);
    ::unlink(link.c_str());
    if (::symlink(m_slavePath.c_str(), link.c_str()) != 0)
        throw std::runtime_error("can't link " + link);
}

std::vector<Frame> Device::requests()
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<std::uint32_t> Device::commands()
{
    std::lock_guard lock(m_mutex);
    std::vector<std::uint32_t> out;
    for (const Frame &f : m_requests)
        out.push_back(f.command);
    return out;
}

void Device::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

void Device::setObserver(std::function<void(const Frame &)> observer)
{
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

// The stop byte is only polled for here, not read, so run still finds it in the pipe after this
// returns and ends the thread.
bool Device::writeAll(const std::vector<std::uint8_t> &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // Nobody reads (the port is closed): give up after a while rather than block the stop.
        pollfd fds[2] = {{m_master, POLLOUT, 0}, {m_stop[0], POLLIN, 0}};
        if (poll(fds, 2, 2000) <= 0 || (fds[1].revents & POLLIN))
            return false;
    }
    return true;
}

void Device::run()
{
    RequestReader reader;
    std::vector<std::uint8_t> buffer(65536);
    for (;;) {
        pollfd fds[2] = {{m_master, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        // An interrupted poll leaves both revents at zero, so the loop simply comes round again.
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents & POLLIN)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const ssize_t n = ::read(m_master, buffer.data(), buffer.size());
        if (n <= 0)
            continue;
        std::vector<Frame> frames;
        reader.feed(buffer.data(), std::size_t(n), frames);
        for (const Frame &frame : frames) {
            std::vector<std::uint8_t> answer;
            std::function<void(const Frame &)> observer;
            {
                // The request is recorded before its answer is sent, so a caller holding the
                // answer finds the request in the list. The observer is copied out and called
                // without the lock, so it may use this object's locking methods.
                std::lock_guard lock(m_mutex);
                m_requests.push_back(frame);
                answer = m_terminal.respond(frame);
                observer = m_observer;
            }
            if (observer)
                observer(frame);
            if (!answer.empty())
                writeAll(answer);
        }
    }
}

} // namespace vexsim
