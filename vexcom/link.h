// The serial link: frames, their sums, the reply state machine and the one port of the process.
#pragma once

#include "vexcom/os.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vexcom {

// Largest payload a reply may announce. The biggest reply the protocol needs is a user or
// administrator list (24 bytes a record); 2 MiB holds 87,381 records, far above any
// terminal's capacity and above the whole time-log ring should it ever come in one reply.
constexpr std::uint32_t kMaxReplyPayload = 2u * 1024u * 1024u;
constexpr std::uint8_t kStartByte = 0x7E;
constexpr std::size_t kHeaderSize = 25;

// One request or reply; the fields are in host order.
struct TerminalPacket {
    std::uint32_t command = 0;
    std::int32_t p1 = 0;
    std::int32_t p2 = 0;
    std::int32_t p3 = 0;
    std::vector<std::uint8_t> payload;
};

std::uint32_t ByteSum32(std::uint32_t word);
std::uint32_t headerSum(std::uint32_t command, std::uint32_t p1, std::uint32_t p2, std::uint32_t length,
                        std::uint32_t p3);
std::uint32_t payloadSum(const std::uint8_t *bytes, std::size_t count);

// The request as it goes on the wire (p3 is sent as given; requests use 0).
std::vector<std::uint8_t> sealFrame(const TerminalPacket &packet);

// Reads a reply one byte at a time, as the terminal's frames arrive.
class ReplyParser {
public:
    enum class Status { More, Done, Failed };

    Status feed(std::uint8_t byte);
    // The reply, valid once feed() said Done.
    TerminalPacket &packet() { return m_packet; }

private:
    enum class State { Start, Command, P1, P2, Length, P3, HeaderSum, Payload, PayloadSum };
    Status endOfHeader();

    State m_state = State::Start;
    int m_shifted = 0;
    std::uint32_t m_word = 0;
    std::uint32_t m_command = 0, m_p1 = 0, m_p2 = 0, m_length = 0, m_p3 = 0;
    TerminalPacket m_packet;
};

// The single serial port of the process.
class TerminalPort {
public:
    static TerminalPort &instance();

    // Finds the terminal as VEX_OpenPort does: 0 found and open, 1 none (lastError() then holds
    // the system's reason, as VEX_LastPortError tells it).
    int ScanAndOpen();
    // Opens port COM(index + 1) at 115200 8N1 after closing any open one; false when it
    // can't be opened or configured (the errno stays in lastError()).
    bool OpenComPort(int index);
    // Closes the port; harmless when none is open.
    void CloseComPort();
    bool isOpen() const { return m_handle >= 0; }
    // Link check: 0 when the answer is a model-30 link reply, 2 otherwise.
    int CheckLink();
    // Sends the request and waits up to timeoutSeconds (0 means 0.2 s) for a reply with
    // correct sums. On success the reply replaces the packet.
    bool exchange(TerminalPacket &packet, int timeoutSeconds);

    int storedIndex() const { return m_storedIndex; }
    void setStoredIndex(int index) { m_storedIndex = index; }
    int lastError() const { return m_lastError; }
    // The port lastError() is of (its path); empty when lastError() is 0.
    const std::string &errorPort() const { return m_errorPort; }
    std::string portName() const { return m_name; }
    // Only for tests: another table of operations (nullptr restores the real one).
    void setOps(const PortOps *ops) { m_ops = ops ? ops : &posixPortOps(); }
    // Only for tests: how many milliseconds one second of a protocol time-out lasts (1000 for
    // real terminals), so a test of a silent terminal does not wait out whole seconds.
    void setSecondMs(int ms) { m_secondMs = ms > 0 ? ms : 1000; }
    int secondMs() const { return m_secondMs; }

    static std::string pathForIndex(int index);

private:
    bool SendPacket(const TerminalPacket &packet, int timeoutMs);
    bool ReceivePacket(TerminalPacket &packet, int timeoutSeconds);

    const PortOps *m_ops = &posixPortOps();
    // A wait of timeoutSeconds in milliseconds; 0 means a fifth of a second.
    std::uint64_t limitMs(int timeoutSeconds) const;

    int m_handle = -1;
    int m_secondMs = 1000;
    int m_storedIndex = 2;
    int m_lastError = 0;
    std::string m_name;
    std::string m_errorPort;
};

} // namespace vexcom
