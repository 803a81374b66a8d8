// vexcom-sim: runs a simulated model-30 terminal on a pseudo-terminal until interrupted,
// so Termflash and the download windows can be tried without a terminal.
#include "vexcom/sim/device.h"
#include "vexcom/sim/simport.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

void usage()
{
    std::puts("usage: vexcom-sim [--com N] [--unit N] [--users N] [--logs N] [--fingers]\n"
              "  --com N    port number the terminal answers on (3 to 64, default 3)\n"
              "  --unit N   unit number the terminal reports (default 1; -1 for none)\n"
              "  --users N  users to preload (default 5)\n"
              "  --logs N   time-log records to preload, one a minute from 2006-03-15 (default 20)\n"
              "  --fingers  give every preloaded user a fingerprint of two templates");
}

// Fills a terminal with made-up users and log records that are the same on each run for the same
// arguments.
void preload(vexsim::Terminal &t, int users, int logs, bool fingers)
{
    for (int i = 1; i <= users; ++i) {
        vexsim::Person p;
        p.record.userId = i;
        p.record.registered = vexsim::packMoment(2006, 3, 1, 9, 0, 0);
        p.record.passwordFlag = 1;
        // Stays within 1000 to 9999, so four digits fit the eight-byte field: user 1 gets 1001,
        // user 9000 gets 1000.
        const std::string pin = std::to_string(1000 + i % 9000);
        std::memcpy(p.record.password, pin.data(), pin.size());
        if (fingers) {
            FingerprintBlock block {};
            // Bytes run from 1 to 251, never zero, and the pattern shifts by 31 per user so that
            // neighbours differ; user 1 starts with 32.
            for (int b = 0; b < 800; ++b)
                block.data[b] = std::uint8_t(1 + (i * 31 + b) % 251);
            p.finger = block;
            p.record.fingerprintFlag = 1;
        }
        t.users.push_back(p);
    }
    std::vector<TimeLogRecord> records;
    for (int i = 0; i < logs; ++i) {
        // Counts minutes from midnight of 15 March, starting at 08:00. Record 960 reaches 1440 and
        // so falls on 16 March at 00:00; the day offset wraps after ten days, which keeps the day
        // between 15 and 24.
        const int minutes = 8 * 60 + i;
        // Users and keys rotate: with five users, record 7 is user 3 with key 4 at 08:07. With no
        // users the divisor becomes 1, which avoids a division by zero, and the records name user
        // 1.
        records.push_back({1 + i % (users > 0 ? users : 1), std::int16_t(1 + i % 4), 0,
                           vexsim::packMoment(2006, 3, 15 + minutes / 1440 % 10, minutes / 60 % 24, minutes % 60, 0)});
    }
    t.loadLog(0, records);
}

} // namespace

int main(int argc, char **argv)
{
    int com = 3, unit = 1, users = 5, logs = 20;
    bool fingers = false;
    for (int i = 1; i < argc; ++i) {
        // An option that needs a value but stands last matches none of the branches and ends in
        // the usage text.
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--com") && hasValue)
            com = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--unit") && hasValue)
            unit = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--users") && hasValue)
            users = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--logs") && hasValue)
            logs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--fingers"))
            fingers = true;
        else {
            usage();
            return 2;
        }
    }
    if (com < 3 || com > 64 || users < 0 || logs < 0 || logs > vexsim::kRingSlots) {
        usage();
        return 2;
    }

    // A writable array, because mkdtemp replaces the X's in place; the unique folder lets several
    // simulators run side by side.
    char dirTemplate[] = "/tmp/vexcom-sim-XXXXXX";
    if (!mkdtemp(dirTemplate)) {
        std::perror("vexcom-sim");
        return 1;
    }
    const std::string dir = dirTemplate;

    // Block the stop signals before the device's thread starts, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    {
        // The inner block ends the device, and with it the thread, before the link and the folder
        // are removed below.
        vexsim::Device device;
        // The device's thread already runs, so the state is changed under its lock, and the port
        // is linked only afterwards so that a program finding it sees the loaded terminal.
        device.with([&](vexsim::Terminal &t) {
            preload(t, users, logs, fingers);
            t.sysInfo.words[0] = unit;
        });
        device.linkAs(dir, com);
        device.setObserver([](const vexsim::Frame &f) {
            std::printf("request %u p1=%d p2=%d payload=%zu\n", f.command, f.p1, f.p2, f.payload.size());
            std::fflush(stdout);
        });
        std::printf("Simulated terminal on COM%d (%s), unit number %d.\n", com, device.slavePath().c_str(), unit);
        std::printf("VEXCOM_PORT_DIR=%s\n", dir.c_str());
        std::printf("Start a program with that variable set, for example:\n"
                    "  VEXCOM_PORT_DIR=%s ./Termflash\n"
                    "Stop with Ctrl+C.\n",
                    dir.c_str());
        // Flushed because the main thread now sleeps in sigwait, and piped output would otherwise
        // stay in the buffer.
        std::fflush(stdout);

        int signal = 0;
        // Taking the signal here instead of dying from it lets the cleanup below run.
        sigwait(&stopSignals, &signal);
        device.with([&](vexsim::Terminal &t) {
            if (!t.firmware.empty())
                std::printf("firmware blocks received: %zu\n", t.firmware.size());
            return 0;
        });
    }
    // The link goes first, since rmdir removes only an empty folder.
    const std::string link = dir + "/COM" + std::to_string(com);
    ::unlink(link.c_str());
    ::rmdir(dir.c_str());
    return 0;
}
