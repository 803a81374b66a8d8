/*
 * Keeps each budget as milliseconds of credit that grows with the clock and loses intervalMs for a
 * failed check. mayCheck only asks and takes nothing; the charge comes with failed, and succeeded
 * gives nothing back. Every now must therefore come from the same clock.
 */
#include "ptserver/loginguard.h"

#include <algorithm>

namespace portico::server {

qint64 LoginGuard::creditAt(const Bucket &bucket, const CheckRate &rate, qint64 now)
{
    // Refill is worked out on demand, with no timer. A now earlier than bucket.at adds nothing
    // rather than taking credit away.
    return std::min(full(rate), bucket.credit + std::max<qint64>(0, now - bucket.at));
}

bool LoginGuard::allows(const Bucket &bucket, const CheckRate &rate, qint64 now, bool guessing)
{
    // For one number, a guessing address needs 11 * 2000 = 22000 of the full 40000, so a burst
    // from it ends after ten failures and leaves 20000; other addresses need only 2000.
    const int needed = guessing ? rate.reserve + 1 : 1;
    return creditAt(bucket, rate, now) >= needed * rate.intervalMs;
}

void LoginGuard::spend(Bucket &bucket, const CheckRate &rate, qint64 now)
{
    bucket = {creditAt(bucket, rate, now) - rate.intervalMs, now};
}

LoginGuard::Bucket LoginGuard::numberBucket(const QString &number, qint64 now) const
{
    const auto it = m_numbers.find(number);
    return it == m_numbers.end() ? Bucket{full(PerNumberChecks), now} : it->second;
}

bool LoginGuard::mayCheck(const QString &number, const QString &address, qint64 now)
{
    const bool guessing = isGuessing(address, now);
    return allows(numberBucket(number, now), PerNumberChecks, now, guessing) &&
           allows(m_all, AllNumbersChecks, now, guessing);
}

void LoginGuard::failed(const QString &number, const QString &address, qint64 now, bool markAddress)
{
    Bucket bucket = numberBucket(number, now);
    spend(bucket, PerNumberChecks, now);
    m_numbers[number] = bucket;
    spend(m_all, AllNumbersChecks, now);
    // Numbers whose budget is full again need no entry.
    std::erase_if(m_numbers,
                  [&](const auto &entry) { return creditAt(entry.second, PerNumberChecks, now) >= full(PerNumberChecks); });
    if (markAddress) {
        m_guessing[address] = now;
        m_marks.emplace_back(now, address);
    }
}

void LoginGuard::succeeded(const QString &address)
{
    m_guessing.erase(address);
}

bool LoginGuard::isGuessing(const QString &address, qint64 now)
{
    forgetOld(now);
    return m_guessing.count(address) > 0;
}

void LoginGuard::forgetOld(qint64 now)
{
    while (!m_marks.empty() && m_marks.front().first <= now - GuessingMemoryMs) {
        const auto it = m_guessing.find(m_marks.front().second);
        // An address that failed again has a later time here than its older mark, so that mark
        // goes without ending the guessing; the newest one ends it.
        if (it != m_guessing.end() && it->second == m_marks.front().first)
            m_guessing.erase(it);
        m_marks.pop_front();
    }
}

} // namespace portico::server
