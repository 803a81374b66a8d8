// The work-time definitions (TETimeSet): one row per work type, shift team and set of weekdays,
// valid from a date, with the day's times in minutes (a time of the next calendar day is its
// clock time plus 1440), the tolerances and limits of the minute rules, early arrival, the
// offset of lateness against overtime and the bi-weekly rest weeks. This module turns what the
// settings window holds into a row (with the checks of a save, in their fixed order), writes and
// lists the rows, and finds the definition in force for a day. Every routine that reads or writes
// runs on modMain::DbConn() and throws platform::db::DbError on a database failure.
#pragma once

#include "platform/input/reading.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace modTimeSet {

inline constexpr int NextDay = 1440;
inline constexpr int MaxOvertimeBreak = 120;

// Shift-team codes share the work-type group's prefix: "E07" + "00" + the team digit 1..4.
QString teamCode(int team);
// The team number of a team code: its last character (0 when that is no digit).
int teamOf(const QString &timecode);
// "1조" .. "4조" from a team code.
QString teamText(const QString &timecode);

// ---- Times as the entry grids hold them ----

// The kinds of the entry grids' time cells. The arrival row has no next-day box and takes a time
// of the next day as it is (up to 47:59); the other work-time and overtime-break rows take a time
// of day, their next-day box adding 1440; the limits grid holds durations (a ten-minute tolerance
// is 00:10). An empty cell is 0 in every kind.
enum class CellKind { Arrival, TimeOfDay, Duration };

// Reads one cell's text under its kind as minutes (plus 1440 when nextDay); a text that is no
// time of its kind is refused with the Korean message naming label.
platform::input::Reading cellMinutes(const QString &text, const QString &label, CellKind kind, bool nextDay = false);
// Minutes as the time cells show them: "HH:MM", hours of two or more digits, 0 as "00:00".
QString clockText(int minutes);

// A stored time as a cell shows it: 1440 or more is shown less 1440 with the next-day box
// ticked, unless the row has no box (the arrival row), which shows it unreduced.
struct CellTime {
    QString text;
    bool nextDay = false;
};
CellTime cellTimeOf(int minutes, bool rowHasNextDayBox);

// The maximum that leaving the work-time grid puts into an empty maximum cell: the period's
// length in "HH:MM", or empty text when the end is not after the start.
QString derivedMaximum(const QString &startText, bool startNextDay, const QString &endText, bool endNextDay);

// ---- Row labels (the overtime and night terms are the program's term names) ----

// Labels of the work-time grid rows 1..8, the limits grid rows 1..4, the overtime-break rows 1..2.
QStringList workRowLabels();
QStringList limitRowLabels();
QStringList breakRowLabels();

// ---- Weekdays and bi-weekly weeks ----

// "일요일" .. "토요일", the weekday list's entries; digit i + 1 is entry i.
const QStringList &weekdayNames();
// The weekday digit of a date: 1 Sunday .. 7 Saturday; 0 when date is no "yyyy-mm-dd" date.
int weekdayDigit(const QString &date);
// Ticked weekdays (Sunday first) as datetype ("23456") and datename ("월.화.수.목.금").
struct Weekdays {
    QString datetype;
    QString datename;
};
Weekdays weekdaysOf(const std::array<bool, 7> &ticked);
// Ticked bi-weekly weeks 1..5 as ascending digits ("24").
QString weeksOf(const std::array<bool, 5> &ticked);

// ---- The row ----

struct Definition {
    qint64 num = 0;
    QString code;        // work type "E07" + item
    QString timecode;    // shift team "E07001" .. "E07004"
    int instime = 0;
    int lunstime = 0;
    int lunetime = 0;
    int outtime = 0;
    int ovetime = 0;
    int alltime = 0;
    int etctime = 0;
    int endtime = 0;
    int evtime1 = 0;
    int evtime2 = 0;
    QString part;        // "Y": holiday work counts
    QString datetype;
    QString datename;
    QString insdate;     // valid from, "yyyy-mm-dd"
    int maxove = 0;
    int maxall = 0;
    int sgab = 0;
    int egab = 0;
    int time1 = 0;       // early arrival: least minutes before the start
    int time2 = 0;       // early arrival: most minutes credited
    int time3 = 0;       // 1: lateness offset against overtime
    QString intergab;    // bi-weekly rest weeks
    QString regid;
    int isview = 1;
};

// What the settings window holds when a definition is registered or modified.
struct Entry {
    QString code;
    QString timecode;
    std::array<QString, 8> work;        // work-time grid rows 1..8, column 1
    std::array<bool, 8> workNextDay{};  // their next-day boxes (row 1 has none and is ignored)
    std::array<QString, 4> limits;      // limits grid rows 1..4
    std::array<QString, 2> breaks;      // overtime-break grid rows 1..2
    std::array<bool, 2> breakNextDay{};
    std::array<bool, 7> weekdays{};     // Sunday first
    bool holidayWork = false;
    QString insdate;
    bool earlyArrival = false;
    double earlyHours = 0, earlyMinutes = 0, creditHours = 0, creditMinutes = 0;
    bool lateOffset = false;
    bool biweeklyEnabled = false;       // the week frame is enabled
    std::array<bool, 5> weeks{};
};

// Where a refused entry puts the cursor.
enum class Field { WorkGrid, LimitsGrid, BreakGrid, Weekdays };

struct InputError {
    QString message;
    QString title;   // empty: the program's title
    Field field = Field::WorkGrid;
    int row = 0;     // grid row for the grid fields
};

// The entry read and checked in the save's order: the times of the work-time grid and checks
// 1 to 10, the limits, the overtime break and checks 11 to 13, then the weekdays. On success
// definition holds every column but num (regid as given, trimmed).
struct EntryResult {
    std::optional<InputError> error;
    Definition definition;
};
EntryResult readEntry(const Entry &entry, const QString &regid);

// What a maximum of 0 withholds: a definition whose overtime or night period has a length but
// whose maximum of that kind is 0 counts none of those minutes, which the clerk is told before
// the save. Empty text when neither applies, else the Korean notice naming the kinds.
QString zeroMaximaNotice(const Definition &definition);

// The checks against the other rows, run after readEntry: for a new row (num 0) the team order,
// then for every save the overlap of weekdays with the other rows of the same work type and
// team. Empty text when the save may go on, else the refusal to show.
QString checkAgainstOthers(qint64 num, const Definition &definition);

// ---- Reading and writing ----

// One line of the definition list: every row in use whose work type is a known code, ordered
// by work type, team and valid-from date.
struct ListRow {
    qint64 num = 0;
    QString insdate;
    QString workName;
    QString timecode;
    QString datename;
    std::array<int, 8> times{};   // instime .. endtime
    QString part;
};
std::vector<ListRow> listDefinitions();
// A time as the list shows it: hours modulo 24 and minutes, "HH:MM" (next-day 02:00 is 02:00).
QString listClock(int minutes);

std::optional<Definition> definitionByNum(qint64 num);
// Adds the row (isview and regdate take their defaults; maxetc 0). Returns its num.
qint64 addDefinition(const Definition &definition);
// Rewrites row num with every column but code and timecode. False when the row is gone.
bool updateDefinition(qint64 num, const Definition &definition);
// Deletes row num; employee settings that name its work type and team stay as they are.
void deleteDefinition(qint64 num);

// ---- The definition in force ----

// The row of work type and team whose weekdays hold the day's digit and whose valid-from date
// is not after the day, the latest such; nullopt when none qualifies. isview is not consulted.
std::optional<Definition> definitionInForce(const QString &code, const QString &timecode, const QString &day);
// The highest team number among the work type's rows that cover the day's weekday and are valid
// on the day; 0 when none.
int teamCountOn(const QString &code, const QString &day);
// The latest row of work type and team valid on the day whatever its weekdays (the higher num
// first on the same date), for the in/out decision of a record.
std::optional<Definition> latestForTeam(const QString &code, const QString &timecode, const QString &day);

} // namespace modTimeSet
