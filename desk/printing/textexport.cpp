/*
 * Turns attendance or authentication records from the database into fixed-width text files, and
 * keeps the line layout and the target folder in an INI file. A run starts in runTextExport, which
 * checks the range and splits it into days or takes it whole; for each file writeFile then queries
 * the records, builds the lines with exportLine, encodes them with encodeLine and replaces the old
 * file. Progress and failure travel in one ExportResult that writeFile adds to, so a run stopped
 * midway still reports the earlier files. The layout is passed in ready; the run itself reads no
 * settings.
 */
#include "desk/printing/textexport.h"

#include "platform/files/privatefiles.h"
#include "platform/files/replacingfile.h"
#include "platform/settings/settings.h"

#include <QFile>

#include <cerrno>
#include <cmath>
#include <iconv.h>

namespace desk::printing {

namespace {

const QString kLayoutSection = QStringLiteral("FileUpSet");
const QString kFolderSection = QStringLiteral("FILEUP");
const QString kFolderKey = QStringLiteral("F_PATH");
// Padding put in front of ids and kind codes before their right-hand end is cut out; it supplies
// at most 13 leading zeros.
const QString kZeros = QStringLiteral("0000000000000");

QString key(const char *stem, int i)
{
    return QString::fromLatin1(stem) + QString::number(i);
}

// Falls back when the stored text is blank or not an integer. The value is not checked against a
// range: "-1" comes back as NoField, and an unknown kind such as 9 passes through and is skipped
// later by exportLine.
int choice(const QString &stored, int fallback)
{
    if (stored.trimmed().isEmpty())
        return fallback;
    bool ok = false;
    const int v = stored.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// Keeps the right-hand end, so a number loses its leading digits first. A string no longer than n
// comes back whole and is not padded.
QString lastChars(const QString &s, int n)
{
    return n >= s.size() ? s : s.right(n);
}

QString firstChars(const QString &s, int n)
{
    return n >= s.size() ? s : s.left(n);
}

} // namespace

ExportLayout loadExportLayout(const platform::settings::IniFile &ini, const QString &userId)
{
    ExportLayout l;
    l.extension = choice(ini.read(kLayoutSection, key("FileTexts", 0)), 0);
    // With an empty section and a seven-letter user id, employee 123 arriving at 08:30:15 gives
    // 0000123, the eight date digits, 083015 and then 0. Widths of 0 drop the kind and the blanks,
    // while the sixth slot is a FixedCode whose text "0" is written as it stands.
    const QString widthDefaults[7] = {QString::number(userId.size()), QStringLiteral("0"), QStringLiteral("8"),
                                      QStringLiteral("6"),            QStringLiteral("0"), QStringLiteral("0"),
                                      QStringLiteral("0")};
    for (int i = 0; i < 7; ++i) {
        // Six kinds for seven fields: the seventh has no kind until one is chosen.
        l.fields[std::size_t(i)].kind = choice(ini.read(kLayoutSection, key("FileOrder", i)), i < 6 ? i : NoField);
        const QString text = ini.read(kLayoutSection, key("FileNumbe", i));
        // Tested untrimmed, because in a FixedCode slot this text is output and not a width.
        l.fields[std::size_t(i)].text = text.isEmpty() ? widthDefaults[i] : text;
    }
    l.grouping = choice(ini.read(kLayoutSection, key("FileParts", 0)), 0);
    l.recordKind = choice(ini.read(kLayoutSection, key("FileParts", 1)), 0);
    return l;
}

bool saveExportLayout(const platform::settings::IniFile &ini, const ExportLayout &l)
{
    platform::settings::KeyValues keys{{key("FileTexts", 0), QString::number(l.extension)}};
    for (int i = 0; i < 7; ++i)
        keys.push_back({key("FileOrder", i), QString::number(l.fields[std::size_t(i)].kind)});
    // A second loop, not one shared loop, keeps all FileOrder keys ahead of the FileNumbe keys.
    for (int i = 0; i < 7; ++i)
        keys.push_back({key("FileNumbe", i), l.fields[std::size_t(i)].text});
    keys.push_back({key("FileParts", 0), QString::number(l.grouping)});
    keys.push_back({key("FileParts", 1), QString::number(l.recordKind)});
    return ini.write(kLayoutSection, keys);
}

bool exportLayoutSaved(const platform::settings::IniFile &ini)
{
    // saveExportLayout puts a number here even for an unused slot ("-1"), so a saved layout never
    // leaves this key empty.
    return !ini.read(kLayoutSection, key("FileOrder", 1)).isEmpty();
}

QString exportFolder(const platform::settings::IniFile &ini)
{
    QString folder = ini.read(kFolderSection, kFolderKey);
    if (folder.trimmed().isEmpty()) {
        folder = platform::settings::programFolder() + QStringLiteral("/LogFile/");
        ini.write(kFolderSection, kFolderKey, folder);
    }
    // The slash is added to the returned value only: a stored D:/out stays as it is and comes back
    // as D:/out/.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

bool setExportFolder(const platform::settings::IniFile &ini, const QString &folder)
{
    QString f = folder;
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return ini.write(kFolderSection, kFolderKey, f);
}

int slotWidth(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (t.isEmpty() || !ok || !std::isfinite(v))
        return 0;
    // Kept inside int before rounding: exportLine refuses anything outside 0..kMaxSlotWidth.
    if (v > kMaxSlotWidth)
        return kMaxSlotWidth + 1;
    if (v < -1)
        return -1;
    // Halves round away from zero: 2.5 gives 3, -0.4 gives 0 and drops the field, while -0.5 gives
    // -1 and makes exportLine fail.
    return int(std::lround(v));
}

std::optional<QString> exportLine(const ExportLayout &layout, const ExportRecord &rec, QString *error)
{
    QString line;
    for (const ExportSlot &slot : layout.fields) {
        // Unused slots are passed over before their width is looked at, so a bad width in one does
        // not stop the run. The test relies on EmployeeNumber and FixedCode being the lowest and
        // highest kinds.
        if (slot.kind < EmployeeNumber || slot.kind > FixedCode)
            continue;
        if (slot.kind == FixedCode) {
            line += slot.text;
            continue;
        }
        const int w = slotWidth(slot.text);
        if (w < 0 || w > kMaxSlotWidth) {
            if (error)
                *error = QStringLiteral("자리수가 잘못되었습니다: %1").arg(slot.text.trimmed());
            return std::nullopt;
        }
        if (w == 0)
            continue;
        switch (slot.kind) {
        // The last w characters of the padded id are kept: at width 5, 123 gives 00123 and 1234567
        // gives 34567.
        case EmployeeNumber: line += lastChars(kZeros + rec.empid, w); break;
        case RecordKind: line += lastChars(kZeros + rec.kind, w); break;
        // A date loses characters on the left, so width 6 leaves yymmdd; a time loses them on the
        // right, so width 4 leaves hhmm.
        case RecordDate: line += lastChars(QString(rec.date).remove(QLatin1Char('-')), w); break;
        case RecordTime: line += firstChars(QString(rec.time).remove(QLatin1Char(':')), w); break;
        case Blanks: line += QString(w, QLatin1Char(' ')); break;
        default: break;
        }
    }
    return line;
}

QByteArray encodeLine(const QString &line)
{
    QByteArray in = line.toUtf8();
    QByteArray out;
    iconv_t cd = iconv_open("CP949", "UTF-8");
    if (cd == iconv_t(-1)) {
        // Without the converter only ASCII can be written faithfully.
        for (const QChar ch : line)
            out += ch.unicode() < 0x80 ? char(ch.unicode()) : '?';
        return out + "\r\n";
    }
    char *src = in.data();
    size_t srcLeft = size_t(in.size());
    char buffer[256];
    // Each pass converts into an emptied buffer. iconv advances src and srcLeft itself, so when
    // the buffer is full (E2BIG) the next pass goes on from the first unconverted character.
    while (srcLeft > 0) {
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, int(sizeof buffer - dstLeft));
        if (rc == size_t(-1) && errno != E2BIG) {
            // A character the code page lacks: one UTF-8 sequence becomes "?".
            out += '?';
            const unsigned char lead = static_cast<unsigned char>(*src);
            // iconv stops with src at the start of the character it refused, and the lead byte
            // tells its length: an emoji starting with 0xF0 skips 4 bytes and leaves a single "?".
            // The skip is at least 1, so the loop ends, and is capped at srcLeft so that it stays
            // inside the input.
            size_t skip = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            skip = std::min(skip, srcLeft);
            src += skip;
            srcLeft -= skip;
        }
    }
    iconv_close(cd);
    return out + "\r\n";
}

QString exportFileName(const QDate &first, const QDate &last, int grouping, int extension)
{
    // Any extension other than 1 gives TXT.
    const QString ext = extension == 1 ? QStringLiteral("DAT") : QStringLiteral("TXT");
    const QString day = first.toString(QStringLiteral("yyyyMMdd"));
    if (grouping == 0)
        return day + QLatin1Char('.') + ext;
    return day + QLatin1Char('_') + last.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('.') + ext;
}

QString authenticationKindCode(int key)
{
    switch (key) {
    case 1: case 16: return QStringLiteral("1");
    case 2: case 17: return QStringLiteral("2");
    case 3: case 18: return QStringLiteral("3");
    case 4: case 19: return QStringLiteral("4");
    default: return QStringLiteral("0");
    }
}

namespace {

// The records of [from, to) in file order.
std::vector<ExportRecord> readRecords(const platform::db::Reader &db, int recordKind, const QString &from,
                                      const QString &to, bool *anyRow)
{
    std::vector<ExportRecord> out;
    *anyRow = false;
    if (recordKind != 0) {
        // Dates are compared as text, which follows the calendar because they are written
        // yyyy-mm-dd.
        auto st = db.prepare(QStringLiteral(
            "select empid, hisdate, histime, funckey from TEHistory "
            "where btype = 0 and isview = 1 and hisdate >= ? and hisdate < ? order by hisdate, histime"));
        st.bindAll({from, to});
        while (st.next()) {
            *anyRow = true;
            out.push_back({st.text(0), st.text(1), st.text(2), authenticationKindCode(int(st.integer(3)))});
        }
        return out;
    }
    // A day with k outings gives k joined rows, and each repeats the day's arrival and
    // departure lines: the readers of these files expect them so.
    auto st = db.prepare(QStringLiteral(
        "select m.attid, m.attdate, m.atttime, m.enddate, m.endtime, n.outdate, n.outtime, n.insdate, n.instime "
        "from TEAttend m left outer join "
        "(select attid, moddate, outdate, outtime, insdate, instime from TESalDuty where isview = 1) n "
        "on m.attid = n.attid and m.attdate = n.moddate "
        "where m.isview = 1 and m.attdate >= ? and m.attdate < ? "
        "order by m.attdate, m.atttime, m.attid, n.outdate, n.outtime"));
    // Sorting by attid after the arrival time keeps one person's rows together when several people
    // arrive at the same moment; that person's outings then follow in order.
    st.bindAll({from, to});
    while (st.next()) {
        *anyRow = true;
        const QString attid = st.text(0);
        // Date column, time column and code of each part of a row. A day with two outings gives
        // two rows and so up to eight records, with the 01 and 02 lines twice.
        const struct { int date, time; const char *code; } parts[] = {{1, 2, "01"}, {3, 4, "02"}, {5, 6, "03"}, {7, 8, "04"}};
        for (const auto &p : parts) {
            const QString time = st.text(p.time);
            // A part without a time gives no record, so a row can yield fewer than four records or
            // none.
            if (time.isEmpty())
                continue;
            // The record carries the part's own date: a departure after midnight shows enddate,
            // although the row was picked by attdate.
            out.push_back({attid, st.text(p.date), time, QString::fromLatin1(p.code)});
        }
    }
    return out;
}

// Writes one file; false with result.error set on failure. The file is written under a
// temporary name in the same folder and takes the place of the old one only when complete, so a
// failure leaves the earlier file as it was. A period without records leaves no file.
bool writeFile(const platform::db::Reader &db, const QString &path, const QDate &first, const QDate &last,
               const ExportLayout &layout, ExportResult &result)
{
    bool anyRow = false;
    std::vector<ExportRecord> records;
    try {
        // The upper bound is exclusive, so the day after last is passed to include last itself.
        records = readRecords(db, layout.recordKind, first.toString(Qt::ISODate),
                              last.addDays(1).toString(Qt::ISODate), &anyRow);
    } catch (const platform::db::DbError &e) {
        result.error = e.message();
        result.dbError = e;
        return false;
    }
    // All lines are built in memory before the file is touched, so a bad width fails with the old
    // file still in place.
    QByteArray bytes;
    for (const ExportRecord &rec : records) {
        QString error;
        const auto line = exportLine(layout, rec, &error);
        if (!line) {
            result.error = error;
            return false;
        }
        bytes += encodeLine(*line);
    }
    // This asks for rows, not records: a row whose times are all empty adds no line but still
    // counts, and the file is then written empty instead of being removed.
    if (!anyRow) {
        QFile::remove(path);
        return true;
    }
    if (!platform::files::replaceFileWith(path, bytes, &result.error))
        return false;
    // Counted only after the replacement succeeded, so lines and files describe the same output.
    result.lines += int(records.size());
    result.files << path;
    return true;
}

} // namespace

ExportResult runTextExport(const platform::db::Reader &db, const QString &folder, const QDate &first,
                           const QDate &last, const ExportLayout &layout)
{
    ExportResult result;
    // Checked before the folder is created, so a bad range leaves the disk alone. The same day
    // twice is valid, since daysTo then gives 0.
    if (!first.isValid() || !last.isValid() || first.daysTo(last) < 0) {
        result.badRange = true;
        return result;
    }
    if (!platform::files::makePrivateFolder(folder)) {
        result.error = QStringLiteral("%1: 폴더를 만들 수 없습니다.").arg(folder);
        return result;
    }
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    // Both ends count: from the 1st to the 3rd daysTo gives 2, and days becomes 3.
    result.days = int(first.daysTo(last)) + 1;
    if (layout.grouping == 0) {
        // Each day has its own query and file. A failure returns with ok still false and the
        // earlier days' files listed in the result.
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            if (!writeFile(db, dir + exportFileName(d, d, 0, layout.extension), d, d, layout, result))
                return result;
        }
    } else if (!writeFile(db, dir + exportFileName(first, last, 1, layout.extension), first, last, layout, result)) {
        return result;
    }
    result.ok = true;
    return result;
}

QString exportSummary(const ExportResult &result)
{
    // The day count is the length of the range, days without records included; the line count
    // takes in arrivals repeated for several outings.
    return QString::number(result.days) + QStringLiteral("일 동안 ") + QString::number(result.lines)
        + QStringLiteral("열의 근무기록이 저장되었습니다.");
}

} // namespace desk::printing
