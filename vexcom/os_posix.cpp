// POSIX termios implementation of the port operations; the only file with OS calls.
#include "vexcom/os.h"

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace vexcom {
namespace {

bool makeTransparent(int fd)
{
    termios tio {};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    // A Linux tty starts cooked; every translation and special character must go so
    // that all 256 byte values pass both ways. Hardware handshake stays as reported.
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
#ifdef IUCLC
    tio.c_iflag &= ~IUCLC; // would fold 'A' to 'Z' into lower case even in raw input
#endif
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
#ifdef FLUSHO
    tio.c_lflag &= ~FLUSHO; // left set, it throws away everything written
#endif
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, B115200) != 0 || cfsetospeed(&tio, B115200) != 0)
        return false;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

int openPort(const char *path, int *error)
{
    const int fd = ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    if (ioctl(fd, TIOCEXCL) != 0 || !makeTransparent(fd)) {
        *error = errno;
        ::close(fd);
        return -1;
    }
    tcflush(fd, TCIOFLUSH);
    return fd;
}

void closePort(int fd)
{
    if (fd < 0)
        return;
    // Another process may hold the device open too; leave it claimable.
    ioctl(fd, TIOCNXCL);
    tcflush(fd, TCIOFLUSH);
    ::close(fd);
}

void purgePort(int fd)
{
    if (fd >= 0)
        tcflush(fd, TCIOFLUSH);
}

std::uint64_t monotonicMs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u;
}

bool writeAll(int fd, const std::uint8_t *bytes, std::size_t count, int timeoutMs)
{
    const std::uint64_t deadline = monotonicMs() + std::uint64_t(timeoutMs);
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n > 0) {
            bytes += n;
            count -= std::size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        const std::uint64_t now = monotonicMs();
        if (now >= deadline)
            return false;
        pollfd p {fd, POLLOUT, 0};
        poll(&p, 1, int(deadline - now));
    }
    return true;
}

long readSome(int fd, std::uint8_t *buffer, std::size_t capacity, int timeoutMs)
{
    pollfd p {fd, POLLIN, 0};
    const int ready = poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    if (ready == 0)
        return 0;
    const ssize_t n = ::read(fd, buffer, capacity);
    if (n > 0)
        return long(n);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return 0;
    return -1;
}

const PortOps kPosixOps {openPort, closePort, purgePort, writeAll, readSome, monotonicMs};

} // namespace

const PortOps &posixPortOps() { return kPosixOps; }

} // namespace vexcom
