// A simulated model-30 terminal on a pseudo-terminal, reached as COM3 through a temporary port
// folder while the object lives; and a link that fails on demand, for the error paths.
#pragma once

#include "enrol/frame/term30.h"
#include "vexcom/sim/simport.h"
#include "vexcom/vexcom.h"

#include <QByteArray>
#include <QFile>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <memory>

namespace enroltest {

class SimTerminal {
public:
    SimTerminal() : device(m_port.device()) { term30::setLink(nullptr); }
    ~SimTerminal() { VEX_ClosePort(); }

    // A person on the terminal, with a fingerprint whose halves are filled with the given bytes
    // (0 leaves a half empty).
    void addPerson(bool master, std::int32_t id, const char *password, std::uint8_t first = 0, std::uint8_t second = 0)
    {
        vexsim::Person p;
        p.record.userId = id;
        p.record.registered = term30::Pack(QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9)));
        p.record.level = master ? 1 : 0;
        p.record.passwordFlag = password[0] ? 1 : 0;
        std::memcpy(p.record.password, password, std::min<std::size_t>(8, std::strlen(password)));
        if (first || second) {
            FingerprintBlock block {};
            std::memset(block.data, first, 400);
            std::memset(block.data + 400, second, 400);
            p.finger = block;
            p.record.fingerprintFlag = 1;
        }
        device.with([&](vexsim::Terminal &t) { (master ? t.masters : t.users).push_back(p); });
    }
    const vexsim::Person *find(bool master, std::int32_t id)
    {
        return device.with([&](vexsim::Terminal &t) -> const vexsim::Person * {
            for (const auto &p : master ? t.masters : t.users)
                if (p.record.userId == id)
                    return &p;
            return nullptr;
        });
    }

private:
    vexsim::SimulatedPort m_port;

public:
    vexsim::Device &device;
};

// A link whose every call answers Done (with nobody on the terminal) unless a rule says
// otherwise; it counts the calls by name.
class FakeLink : public term30::Link {
public:
    // The answer to the nth call of a name; by default nobody is on the terminal and every
    // other call succeeds.
    std::function<int(const std::string &call, int nth)> answer = [](const std::string &name, int) {
        return name == "userInfo" || name == "masterInfo" || name == "fingerprint" ? int(term30::Refused)
                                                                                  : int(term30::Done);
    };
    std::map<std::string, int> calls;
    int openCount = 0;

    int call(const char *name)
    {
        const int nth = ++calls[name];
        return answer(name, nth);
    }
    int openPort() override
    {
        ++openCount;
        return call("open");
    }
    int checkConnection() override { return call("check"); }
    void closePort() override { ++calls["close"]; }
    int userCount(std::int32_t &c, std::int32_t &m) override
    {
        c = 0;
        m = 3000;
        return call("userCount");
    }
    int masterCount(std::int32_t &c, std::int32_t &m) override
    {
        c = 0;
        m = 10;
        return call("masterCount");
    }
    int userInfo(std::int32_t, term30::UserRecord &) override { return call("userInfo"); }
    int masterInfo(std::int32_t, term30::UserRecord &) override { return call("masterInfo"); }
    int addUser(const term30::UserRecord &, const term30::FingerBlock &) override { return call("addUser"); }
    int addMaster(const term30::UserRecord &, const term30::FingerBlock &) override { return call("addMaster"); }
    int deleteUser(std::int32_t) override { return call("deleteUser"); }
    int deleteMaster(std::int32_t) override { return call("deleteMaster"); }
    int deleteAllUsers() override { return call("deleteAllUsers"); }
    int deleteAllMasters() override { return call("deleteAllMasters"); }
    int fingerprint(int, std::int32_t, term30::FingerBlock &) override { return call("fingerprint"); }
    int time(QDateTime &moment) override
    {
        moment = QDateTime(QDate(2006, 3, 7), QTime(9, 5, 0));
        return call("time");
    }
    int setTime(const QDateTime &) override { return call("setTime"); }
    int option(std::int32_t &a, std::int32_t &b) override
    {
        a = 1;
        b = 77;
        return call("option");
    }
    int setOption(std::int32_t a, std::int32_t b) override
    {
        lastOption = {a, b};
        return call("setOption");
    }
    int initDevice() override { return call("initDevice"); }
    int unitId(std::int32_t &id) override
    {
        id = 5;
        return call("unitId");
    }
    int usersInPeriod(const QDateTime &, const QDateTime &, const QString &path, std::int32_t &count) override
    {
        QFile(path).open(QIODevice::WriteOnly);
        count = 0;
        return call("usersInPeriod");
    }
    int allMasters(const QString &path, std::int32_t &count) override
    {
        QFile(path).open(QIODevice::WriteOnly);
        count = 0;
        return call("allMasters");
    }
    int count(const char *name) const
    {
        const auto it = calls.find(name);
        return it == calls.end() ? 0 : it->second;
    }
    std::pair<std::int32_t, std::int32_t> lastOption {-1, -1};
};

} // namespace enroltest
