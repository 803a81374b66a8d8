// The ledger of a long run that commits its rows (employees, people, records) in batches: what
// the run counted for each row, whether that row's batch is in the file yet, the rows a failure
// took back, and the stop of the run. Every run keeps one, inside its BatchRun, which settles it
// at every commit, every failure and every stop; a window reads its count (kept() and open()) and
// its list of undone rows (take()) from it alone.
// Its memory does not grow with the work: the rows of the open batch are held each, committed
// rows only when they have a key (an employee, a person: what a window lists), else as a count.
#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <vector>

namespace platform::db {

// The remarks a run's result list shows for a row a failure stopped or took back.
inline const QString DiskFullRemark = QStringLiteral("디스크 공간 부족");
inline const QString RestoreStopRemark = QStringLiteral("데이터 파일 복원으로 중단");
inline const QString SideFileStopRemark = QStringLiteral("잠금 파일 오류로 중단");
inline const QString NetworkRemark = QStringLiteral("네트워크 오류");
inline const QString HeldRemark = QStringLiteral("다른 PC나 프로그램이 사용 중");

// DiskFullRemark for a full disk, RestoreStopRemark or SideFileStopRemark for a run stopped for
// its file's sake (RunStopped), NetworkRemark for a lost connection, HeldRemark for the file held
// past the wait by another PC or program, "서버권한 오류" for refused
// access, "일반접속 오류" for any other failure, of the database or not.
QString failureRemark(const std::exception &error);

// A row counted by the run whose work a failure took back: its key and that failure's remark.
struct UndoneRow {
    QString id;
    QString remark;
    bool operator==(const UndoneRow &) const = default;
};

// What a run takes off its count: the rows undone, in the order they were stored, and the sum of
// what was counted for them.
struct Undone {
    std::vector<UndoneRow> rows;
    int count = 0;
};

class BatchLedger {
public:
    // Row id's work is in the open batch, counted as count (the days, records or 1 the window
    // counts for it; 0 for a row the run reached that wrote nothing, which a failure of its batch
    // lists as undone all the same: what the run told of it was read in the batch taken back).
    void stored(const QString &id, int count);
    // The open batch is committed: its rows are in the file.
    void committed();
    // A failure with remark took the open batch back: its rows are undone.
    void undoOpen(const QString &remark);
    // The file was replaced under the run (message: the stop's text): every row the run counted,
    // committed or not, went with the file it was written to, and the run is stopped.
    void undoAll(const QString &remark, const QString &message);
    // The run stopped for another cause (message: a full disk, a side file that cannot be opened):
    // what it committed stays.
    void stop(const QString &message);

    // The rows undone since the last call.
    Undone take();
    // The keys of the rows committed since the last call that counted anything, in the order they
    // were stored.
    std::vector<QString> takeCommitted();
    // The count of the rows whose work is in the file.
    int kept() const { return m_keptCount; }
    // The count of the rows in the open batch.
    int open() const { return m_openCount; }
    // The run's stop, once it stopped: its message.
    const std::optional<QString> &stopped() const { return m_stopped; }

private:
    struct Entry {
        QString id;
        int count;
    };
    std::vector<Entry> m_open;
    std::vector<Entry> m_kept;
    // m_kept from this index on is not yet handed over (takeCommitted).
    std::size_t m_handedOver = 0;
    int m_openCount = 0;
    int m_keptCount = 0;
    Undone m_undone;
    std::optional<QString> m_stopped;
};

} // namespace platform::db
