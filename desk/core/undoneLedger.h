// The employees of a long run whose stored work a failure undid after the run counted them
// stored. A run that keeps several employees in one open transaction (the pay run, the work-time
// calculation's batches) notes each one stored there; when a failure takes that transaction back
// they become undone, each with the remark of that failure, until the window takes them to list
// them and take them off its count.
#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace desk {

struct UndoneEmployee {
    QString empId;
    QString remark;
    bool operator==(const UndoneEmployee &) const = default;
};

class UndoneLedger {
public:
    // The employee's work is stored in the open transaction.
    void stored(const QString &empId) { m_open.push_back(empId); }
    // The open transaction is committed: what it stored stays.
    void committed() { m_open.clear(); }
    // A failure with remark took the open transaction back: its employees are undone.
    void undo(const QString &remark)
    {
        for (QString &empId : m_open)
            m_undone.push_back({std::move(empId), remark});
        m_open.clear();
    }
    // The employees undone since the last call, in the order they were stored.
    std::vector<UndoneEmployee> take() { return std::exchange(m_undone, {}); }

private:
    std::vector<QString> m_open;
    std::vector<UndoneEmployee> m_undone;
};

} // namespace desk
