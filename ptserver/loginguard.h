// Which logins the Portico stand-in checks against a password, so that guessing stays slow
// however many links and addresses it comes from, while the administrator still gets in.
#pragma once

#include <QString>

#include <deque>
#include <map>
#include <utility>

namespace portico::server {

// A budget of password checks: it holds at most `capacity` checks and gains one every
// `intervalMs`. Addresses that are guessing may only use what lies above `reserve`; the reserve
// is kept for addresses that are not.
struct CheckRate {
    int capacity;
    qint64 intervalMs;
    int reserve;
};

// Checks that did not log in, for one user number (whatever addresses they came from): at most
// 20 + 3600 / 2 = 1,820 in any hour.
inline constexpr CheckRate PerNumberChecks{20, 2000, 10};
// Checks that did not log in, for all numbers together: keeps the server's time for the
// administrator when guesses spread over many numbers.
inline constexpr CheckRate AllNumbersChecks{40, 200, 20};
// How long an address counts as guessing after a check from it that did not log in.
inline constexpr qint64 GuessingMemoryMs = 60 * 60 * 1000;

class LoginGuard {
public:
    // Whether a login for number from address may be checked at now (milliseconds of a steady
    // clock); when not, it is answered without a check.
    bool mayCheck(const QString &number, const QString &address, qint64 now);
    // A checked login that did not log in: it is taken from the number's budget and from the
    // budget of all numbers; markAddress makes its address count as guessing from now.
    void failed(const QString &number, const QString &address, qint64 now, bool markAddress);
    // A login that succeeded: its address no longer counts as guessing.
    void succeeded(const QString &address);
    // Whether a check that did not log in came from address within GuessingMemoryMs.
    bool isGuessing(const QString &address, qint64 now);

private:
    struct Bucket {
        qint64 credit;   // milliseconds of refill: one check costs intervalMs
        qint64 at;
    };
    static qint64 full(const CheckRate &rate) { return rate.capacity * rate.intervalMs; }
    static qint64 creditAt(const Bucket &bucket, const CheckRate &rate, qint64 now);
    static bool allows(const Bucket &bucket, const CheckRate &rate, qint64 now, bool guessing);
    static void spend(Bucket &bucket, const CheckRate &rate, qint64 now);
    Bucket numberBucket(const QString &number, qint64 now) const;
    void forgetOld(qint64 now);

    // Numbers with a budget not yet full again; a number not here has its whole budget.
    std::map<QString, Bucket> m_numbers;
    Bucket m_all{full(AllNumbersChecks), 0};
    // Addresses that count as guessing, with the time of their last failed check, and the same
    // marks in time order so that old ones are let go.
    std::map<QString, qint64> m_guessing;
    std::deque<std::pair<qint64, QString>> m_marks;
};

} // namespace portico::server
