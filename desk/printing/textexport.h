// Text files of authentication or attendance records per day or per period, in the line layout
// the administrator composes from seven field fields. The bytes are fixed: code page 949, CR LF,
// fixed fields, because the programs that read these files expect exactly them.
#pragma once

#include "platform/db/db.h"
#include "platform/settings/settings.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace desk::printing {

// Field kinds of a slot, in the order of the slot lists.
enum FieldKind { EmployeeNumber = 0, RecordKind = 1, RecordDate = 2, RecordTime = 3, Blanks = 4, FixedCode = 5,
                 NoField = -1 };

struct ExportSlot {
    int kind = NoField;
    QString text;   // the width, or for FixedCode the code itself
};

struct ExportLayout {
    int extension = 0;    // 0 "TXT", 1 "DAT"
    int grouping = 0;     // 0 one file per day, 1 one file for the range
    int recordKind = 0;   // 0 attendance records, 1 authentication records
    std::array<ExportSlot, 7> fields;
};

// The layout stored in section FileUpSet; a missing or empty key takes its default (slot n the
// kind n - 1, the seventh no kind; widths: the administrator id's length, 0, 8, 6, 0, 0, 0).
ExportLayout loadExportLayout(const platform::settings::IniFile &ini, const QString &userId);
// Writes every key of the layout, in the order the settings file has always had them, with one
// rewrite of the file; false when the file cannot be written.
bool saveExportLayout(const platform::settings::IniFile &ini, const ExportLayout &layout);
// Whether the layout was ever saved (FileOrder1 present and not empty).
bool exportLayoutSaved(const platform::settings::IniFile &ini);

// The export folder (section FILEUP, key F_PATH), always ending in "/"; when missing it is
// LogFile/ under the program folder, written back at once.
QString exportFolder(const platform::settings::IniFile &ini);
// False when the settings file cannot be written.
bool setExportFolder(const platform::settings::IniFile &ini, const QString &folder);

// The widest field a slot may ask for. A typed width beyond it (a slip of the keyboard such as
// 9999999999) would otherwise make a line of gigabytes of blanks; it stops the run as a
// negative width does.
constexpr int kMaxSlotWidth = 32767;

// The width a slot text stands for: trimmed, rounded to a whole number; empty or non-numeric 0.
// A number beyond kMaxSlotWidth gives kMaxSlotWidth + 1, one below -1 gives -1.
int slotWidth(const QString &text);

struct ExportRecord {
    QString empid;
    QString date;   // yyyy-mm-dd
    QString time;   // hh:mm:ss
    QString kind;   // kind code: "0".."4" for authentications, "01".."04" for attendance
};

// One line without its line end; nullopt with *error set when a slot's width is negative or
// beyond kMaxSlotWidth.
std::optional<QString> exportLine(const ExportLayout &layout, const ExportRecord &record, QString *error = nullptr);

// The line's bytes in code page 949 followed by CR LF. A character the code page lacks becomes "?".
QByteArray encodeLine(const QString &line);

// "yyyymmdd.TXT" for one day, "yyyymmdd_yyyymmdd.DAT" for a range.
QString exportFileName(const QDate &first, const QDate &last, int grouping, int extension);

// The kind code of an authentication record from its terminal key: F1..F4 (1-4 or 16-19) give
// "1".."4", any other key "0".
QString authenticationKindCode(int functionKey);

struct ExportResult {
    bool ok = false;
    bool badRange = false;   // the last day lies before the first; nothing was touched
    int days = 0;
    int lines = 0;
    QStringList files;       // the files that remain
    QString error;           // the failure's description when !ok
    std::optional<platform::db::DbError> dbError;   // set when the database failed
};

// Writes the files of the range [first, last] into folder (created when missing). One file per
// day (grouping 0) or one for the range; an existing file of the same name is replaced; a file
// whose query found no row is removed again; every day is read from the one file of db. Stops at
// the first failure, keeping what was written so far (files of earlier days, the current file's
// lines).
ExportResult runTextExport(const platform::db::Reader &db, const QString &folder, const QDate &first,
                           const QDate &last, const ExportLayout &layout);

// The message shown after a successful run.
QString exportSummary(const ExportResult &result);

} // namespace desk::printing
