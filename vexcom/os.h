// The operating-system calls behind a serial port, as one table, so the framing and the
// commands run the same over a real port, a pseudo-terminal or a test double.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vexcom {

struct PortOps {
    // Opens and claims the device and makes the line byte-transparent at 115200 8N1.
    // Returns a handle (>= 0), or -1 with the errno in *error; nothing stays open on failure.
    int (*open)(const char *path, int *error);
    // Releases the claim and closes; harmless on -1.
    void (*close)(int handle);
    // Discards whatever waits in both directions.
    void (*purge)(int handle);
    // Writes every byte, waiting at most timeoutMs for the line to take them.
    bool (*write)(int handle, const std::uint8_t *bytes, std::size_t count, int timeoutMs);
    // Waits at most timeoutMs for input and reads what is there: bytes read, 0 when
    // nothing came, -1 when the line is gone.
    long (*read)(int handle, std::uint8_t *buffer, std::size_t capacity, int timeoutMs);
    // A millisecond clock that never goes back.
    std::uint64_t (*nowMs)();
};

const PortOps &posixPortOps();

} // namespace vexcom
