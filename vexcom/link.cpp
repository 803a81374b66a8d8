/*
 * Packs a request into a frame, sends it over the serial port and reads back one checked reply.
 * exchange drives this: it has the frame sealed and written, then the bytes read go through a
 * ReplyParser until the reply is complete, wrong or too late. Callers of instance() share one
 * TerminalPort and so its handle and last error; a port must be open, through ScanAndOpen or
 * OpenComPort, before an exchange can succeed. A successful search also remembers the index found,
 * so the next one starts there.
 */
#include "vexcom/link.h"

#include <cerrno>

#include <cstdio>
#include <cstdlib>

namespace vexcom {
namespace {

constexpr std::uint32_t kLinkCommand = 1;
constexpr std::uint32_t kLinkReply = 161;
constexpr int kLinkTimeout = 5;
constexpr int kFirstSearchIndex = 2;
constexpr int kLastSearchIndex = 63;

// High byte first: 0x01020304 goes out as 01 02 03 04, the order in which feed shifts bytes back
// in.
void putWord(std::vector<std::uint8_t> &out, std::uint32_t word)
{
    out.push_back(std::uint8_t(word >> 24));
    out.push_back(std::uint8_t(word >> 16));
    out.push_back(std::uint8_t(word >> 8));
    out.push_back(std::uint8_t(word));
}

} // namespace

// Adds the four bytes: 0x01020304 gives 1 + 2 + 3 + 4 = 10.
std::uint32_t ByteSum32(std::uint32_t word)
{
    return (word >> 24) + ((word >> 16) & 0xFF) + ((word >> 8) & 0xFF) + (word & 0xFF);
}

std::uint32_t headerSum(std::uint32_t command, std::uint32_t p1, std::uint32_t p2, std::uint32_t length,
                        std::uint32_t p3)
{
    return ByteSum32(command) + ByteSum32(p1) + ByteSum32(p2) + ByteSum32(length) + ByteSum32(p3);
}

std::uint32_t payloadSum(const std::uint8_t *bytes, std::size_t count)
{
    // Even the largest reply accepted, 2 MiB of 0xFF, sums to 534,773,760, so 32 bits hold it.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return sum;
}

// An empty payload adds neither bytes nor a sum, so the frame is 25 bytes; 24 payload bytes make
// 25 + 24 + 4 = 53.
std::vector<std::uint8_t> sealFrame(const TerminalPacket &packet)
{
    const auto length = std::uint32_t(packet.payload.size());
    std::vector<std::uint8_t> frame;
    frame.reserve(kHeaderSize + packet.payload.size() + 4);
    frame.push_back(kStartByte);
    putWord(frame, packet.command);
    putWord(frame, std::uint32_t(packet.p1));
    putWord(frame, std::uint32_t(packet.p2));
    putWord(frame, length);
    putWord(frame, std::uint32_t(packet.p3));
    putWord(frame, headerSum(packet.command, std::uint32_t(packet.p1), std::uint32_t(packet.p2), length,
                             std::uint32_t(packet.p3)));
    if (length != 0) {
        frame.insert(frame.end(), packet.payload.begin(), packet.payload.end());
        putWord(frame, payloadSum(packet.payload.data(), packet.payload.size()));
    }
    return frame;
}

ReplyParser::Status ReplyParser::feed(std::uint8_t byte)
{
    if (m_state == State::Start) {
        // Bytes ahead of the start byte are skipped. Once past it, the same value is plain data.
        if (byte == kStartByte) {
            m_state = State::Command;
            m_shifted = 0;
            m_word = 0;
        }
        return Status::More;
    }
    if (m_state == State::Payload) {
        m_packet.payload.push_back(byte);
        if (m_packet.payload.size() == m_length) {
            m_state = State::PayloadSum;
            m_shifted = 0;
            m_word = 0;
        }
        return Status::More;
    }
    m_word = (m_word << 8) | byte;
    if (++m_shifted < 4)
        return Status::More;
    const std::uint32_t word = m_word;
    m_shifted = 0;
    m_word = 0;
    switch (m_state) {
    case State::Command: m_command = word; m_state = State::P1; break;
    case State::P1: m_p1 = word; m_state = State::P2; break;
    case State::P2: m_p2 = word; m_state = State::Length; break;
    case State::Length: m_length = word; m_state = State::P3; break;
    case State::P3: m_p3 = word; m_state = State::HeaderSum; break;
    case State::HeaderSum:
        // The sum is checked before any header field is used, the length above all.
        if (word != headerSum(m_command, m_p1, m_p2, m_length, m_p3))
            return Status::Failed;
        return endOfHeader();
    case State::PayloadSum:
        if (word != payloadSum(m_packet.payload.data(), m_packet.payload.size())) {
            m_packet.payload = {};
            return Status::Failed;
        }
        return Status::Done;
    default: break;
    }
    return Status::More;
}

ReplyParser::Status ReplyParser::endOfHeader()
{
    m_packet.command = m_command;
    m_packet.p1 = std::int32_t(m_p1);
    m_packet.p2 = std::int32_t(m_p2);
    m_packet.p3 = std::int32_t(m_p3);
    m_packet.payload.clear();
    // No payload sum follows an empty payload, so waiting for one would run into the time limit.
    if (m_length == 0)
        return Status::Done;
    // The length comes from the line: refuse before allocating anything for it.
    if (m_length > kMaxReplyPayload)
        return Status::Failed;
    m_packet.payload.reserve(m_length);
    m_state = State::Payload;
    return Status::More;
}

TerminalPort &TerminalPort::instance()
{
    static TerminalPort port;
    return port;
}

// Index 2 is /dev/ttyS2, or COM3 in the directory named by VEXCOM_PORT_DIR; an empty variable
// counts as unset.
std::string TerminalPort::pathForIndex(int index)
{
    char name[32];
    const char *dir = std::getenv("VEXCOM_PORT_DIR");
    if (dir && *dir) {
        std::snprintf(name, sizeof name, "/COM%d", index + 1);
        return std::string(dir) + name;
    }
    std::snprintf(name, sizeof name, "/dev/ttyS%d", index);
    return name;
}

bool TerminalPort::OpenComPort(int index)
{
    CloseComPort();
    m_name = pathForIndex(index);
    int error = 0;
    m_handle = m_ops->open(m_name.c_str(), &error);
    m_lastError = m_handle < 0 ? error : 0;
    return m_handle >= 0;
}

void TerminalPort::CloseComPort()
{
    if (m_handle >= 0)
        m_ops->close(m_handle);
    m_handle = -1;
}

// Tries the stored index first, then 2 to 63 without it, and stops at the first port that passes
// the link check. A port that opens but stays silent holds the search up for the 5-second reply
// limit. When all fail, no port is left open.
int TerminalPort::ScanAndOpen()
{
    const int stored = m_storedIndex;
    // The system's reason kept for the caller: a port that is there but cannot be opened (no
    // right to it, held by another program) says more than the ports that are not there, and
    // a port that opened but stayed silent leaves the system nothing to say.
    int reason = 0;
    bool opened = false;
    m_errorPort.clear();
    // The first reason other than ENOENT sticks: COM3 missing, COM4 with EACCES and COM5 with
    // EBUSY report EACCES and COM4's path.
    const auto tried = [&](bool open) {
        opened = opened || open;
        if (!open && (reason == 0 || reason == ENOENT)) {
            // The port the reason is of: the first one of a search where no port is there.
            if (reason != m_lastError)
                m_errorPort = m_name;
            reason = m_lastError;
        }
    };
    const bool storedOpen = OpenComPort(stored);
    tried(storedOpen);
    if (storedOpen) {
        if (CheckLink() == 0)
            return 0;
        CloseComPort();
    }
    for (int index = kFirstSearchIndex; index <= kLastSearchIndex; ++index) {
        if (index == stored)
            continue;
        const bool open = OpenComPort(index);
        tried(open);
        if (!open)
            continue;
        if (CheckLink() == 0) {
            m_storedIndex = index;
            return 0;
        }
        CloseComPort();
    }
    // If some port opened, a missing one explains nothing, so ENOENT becomes 0; a reason such as
    // EACCES is kept.
    m_lastError = opened && reason == ENOENT ? 0 : reason;
    if (m_lastError == 0)
        m_errorPort.clear();
    return 1;
}

int TerminalPort::CheckLink()
{
    TerminalPacket packet;
    packet.command = kLinkCommand;
    if (!exchange(packet, kLinkTimeout))
        return 2;
    return packet.command == kLinkReply ? 0 : 2;
}

bool TerminalPort::exchange(TerminalPacket &packet, int timeoutSeconds)
{
    if (m_handle < 0)
        return false;
    // A write that can't finish shows up as a missing reply, like any other write failure.
    SendPacket(packet, int(limitMs(timeoutSeconds)));
    return ReceivePacket(packet, timeoutSeconds);
}

bool TerminalPort::SendPacket(const TerminalPacket &packet, int timeoutMs)
{
    // Purging comes before the write, so it can't discard the reply to this request.
    m_ops->purge(m_handle);
    const std::vector<std::uint8_t> frame = sealFrame(packet);
    return m_ops->write(m_handle, frame.data(), frame.size(), timeoutMs);
}

std::uint64_t TerminalPort::limitMs(int timeoutSeconds) const
{
    // At 1000 ms a second, 5 gives 5000 ms and 0 gives 200. The product is formed in 64 bits.
    return timeoutSeconds <= 0 ? std::uint64_t(m_secondMs) / 5 : std::uint64_t(timeoutSeconds) * std::uint64_t(m_secondMs);
}

bool TerminalPort::ReceivePacket(TerminalPacket &packet, int timeoutSeconds)
{
    const std::uint64_t limit = limitMs(timeoutSeconds);
    const std::uint64_t start = m_ops->nowMs();
    // feed has no way back to its start state, so each reply needs a new parser.
    ReplyParser parser;
    std::uint8_t buffer[4096];
    for (;;) {
        // The limit is for the whole reply, not for one read: after 1200 of 5000 ms the next read
        // may wait 3800. Leaving once elapsed reaches limit also keeps the unsigned subtraction
        // from wrapping.
        const std::uint64_t elapsed = m_ops->nowMs() - start;
        if (elapsed >= limit)
            return false;
        const long n = m_ops->read(m_handle, buffer, sizeof buffer, int(limit - elapsed));
        if (n < 0)
            return false;
        for (long i = 0; i < n; ++i) {
            switch (parser.feed(buffer[i])) {
            case ReplyParser::Status::More: break;
            case ReplyParser::Status::Failed: return false;
            case ReplyParser::Status::Done: packet = std::move(parser.packet()); return true;
            }
        }
    }
}

} // namespace vexcom
