// The shared base of the log download windows (families 30, 50 and 11/71): the record mode taken
// from modMain::PopupArg, the date range, the "process at once" box, the progress bar and
// counters, the confirmation, the hand-over to the attendance or meal processor, and the reload
// of the screen that asked for the download when records were fetched. A family's window says
// how it differs through Options and implements its download.
#pragma once

#include "desk/queue/historyqueue.h"
#include "desk/queue/processors.h"
#include "terminals/transferProgress.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>

#include <optional>

class QAbstractButton;
class QCheckBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// Said before a meal download when no menu is in use.
inline const QString NoMenuText = QStringLiteral(
    "식사메뉴설정에 사용 중인 메뉴가 없습니다. 내려받은 식수 인증기록은 식사메뉴설정에 메뉴를 등록한 후 "
    "다음 처리 때 식수기록으로 등록됩니다. ");

class frmLFileDataDown : public QDialog, public desk::ProgressSink, public desk::TransferProgress {
    Q_OBJECT
public:
    // How a family's window differs from the others.
    struct Options {
        bool captionByMode = true;        // "근무/식수 인증기록 내려받기" by mode, else "인증기록 내려받기"
        bool datePickers = true;          // dtInsDate, dtEndDate and chkDate shown
        bool checkDates = true;           // the end may not be before the start
        bool stepZeroAtLoad = true;       // the label shows step 0 at load, else "자료 진행상태.."
        bool stepFourAlways = false;      // step 4 after every confirmed download, ticked or not
        QString directCaption = QStringLiteral("근무기록 바로전송");
        bool directRightAligned = false;
        QString question;                 // asked before the download

        // The model-30 window; the windows of the Portico terminals (family 50) and of the
        // outside terminal database (families 11 and 71), which download from every terminal.
        static Options model30();
        static Options family50();
        static Options family70();
    };

    // The mode (0 attendance, 1 meals) is read from modMain::PopupArg, which is emptied.
    frmLFileDataDown(const Options &options, QWidget *parent = nullptr);

    // What a download fetched of the window's kind, for the message that ends it.
    struct Fetched {
        qint64 records = 0;   // records fetched
        qint64 fresh = 0;     // of those, the records no earlier download had stored
        QString note;         // what else the person should know of the fetch (records not stored)
    };

    // The message that ends a download of mode (0 attendance, 1 meals): what was fetched, then,
    // when the rows were processed (tally), what the run took, of that how much had waited, and
    // what still waits and for which settings; else (queue) how many rows wait to be processed
    // and how many an earlier run left waiting, for which settings. Every line ends alike.
    static QString EndText(int mode, const Fetched &fetched, const desk::RunTally *tally,
                           const desk::WaitingRows &queue = {});

    // What a download of mode that a failure stopped leaves (told after the failure's words): how
    // many of the records it fetched are stored, once it began to store them, and how many punches
    // its processing processed, once it began; the rest waits for the next download, or for the
    // next processing. fetched: what the fetch told, when it ended before the processing.
    struct Left {
        std::optional<qint64> stored;      // records in the file, while the storing was under way
        std::optional<Fetched> fetched;    // the fetch ended: what it told
        std::optional<int> processed;      // punches processed, once the processing began
        bool processing = true;            // the stored punches were to be processed at once
    };
    static QString StoppedText(int mode, const Left &left);

    int mode() const { return m_mode; }
    // The record count of the last download (the hidden lblCount).
    qint64 recordCount() const;
    // GetSendData: sets the count to 0, runs the family's download and returns its count.
    qint64 GetSendData();

    // desk::ProgressSink: the processors' rows to do and done.
    void setTotal(int rows) override;
    void setDone(int rows) override;
    void setTaken(int rows) override;
    void setTally(const desk::RunTally &tally) override;
    // desk::TransferProgress: the download's step, the records received and stored.
    void showStep(int step) override;
    void startBar(int maximum) override;
    void advanceBar() override;
    void idle() override;
    void transferred(int done, int total) override;
    void stored(qint64 records) override;

    void done(int result) override;

protected:
    // The family's download; the record count the window keeps (lblCount). A family that knows
    // more of what it fetched than that count tells it through reportFetched, and a fetch that
    // failed through reportFailure. Errors reach the error box.
    virtual qint64 download() = 0;
    void reportFetched(const Fetched &fetched);
    // The fetch failed: the download ends with why (text; empty when the person has been told
    // already), without processing and without saying what was fetched.
    void reportFailure(const QString &text);
    // Checks before the question; false stops (the window has said why).
    virtual bool checkBeforeAsking();
    // Shows an information message titled with the window's caption.
    void notice(const QString &text);
    // What a download of fetched records tells when fresh of them were new: the count alone when
    // all were, else how many were new (a record fetched again is stored once).
    static QString FetchedText(qint64 fetched, qint64 fresh);
    // A row above the date range for the family's own controls.
    QVBoxLayout *familyArea() const { return m_familyArea; }
    void setBusy(bool busy);

    QDateEdit *dtInsDate = nullptr;
    QDateEdit *dtEndDate = nullptr;
    QCheckBox *chkDate = nullptr;
    QCheckBox *chkDirect = nullptr;
    QProgressBar *pB = nullptr;
    QLabel *lblName = nullptr;
    QLabel *lblCount1 = nullptr;
    QLabel *lblCount2 = nullptr;
    QLabel *lblCount = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *emdExt = nullptr;

private:
    void buildUi();
    void save();
    void process();
    QString endText();
    void reloadCaller();
    // The bar and the count labels over a phase (transfer, storing, processing) of total records.
    void startCount(int total);
    // A download that fetched nothing: the bar empty, the counts at zero and the step label saying
    // it failed, whatever an earlier download or this one's transfer showed.
    void showFailed();
    // done of the phase's records: shown, and the window repainted, when the count has moved by
    // a step since it was last shown, when it has not been shown for kProgressIntervalMs, and at
    // the end; so the bar moves by the records, whatever the machine's speed.
    void showCount(int done, bool now = false);

    static constexpr int kProgressIntervalMs = 100;
    static constexpr int kProgressSteps = 200;

    Options m_options;
    int m_mode = 0;
    int m_total = 0;           // records of the running phase
    int m_done = 0;            // of those, done
    int m_nextShown = 0;       // the count that is shown next
    std::optional<Fetched> m_fetched;      // what the last download reported it fetched
    std::optional<QString> m_failure;      // why its fetch failed
    std::optional<desk::RunTally> m_tally; // what its processing took and left waiting
    Left m_left;                           // what it leaves should a failure stop it
    QElapsedTimer m_shown;     // since the progress was last shown
    bool m_busy = false;
    bool m_reloaded = false;
    QVBoxLayout *m_familyArea = nullptr;
    QList<QPointer<QAbstractButton>> m_disabled;   // what a running download disabled
};
