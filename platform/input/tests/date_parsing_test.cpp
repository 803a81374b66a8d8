// Dates and times the database stores are read in platform/input alone (stored.h), so a text is a
// moment for every run, list and report or for none. Qt's readers of date and time texts read more
// forms than the programs write (one hour digit, a fraction of a second, blanks), so every way to
// them is refused in the other sources, save for the readers of texts that come from outside
// (typed, sent by a terminal or its server, read from an outside database), each named below with
// its reason. Test folders (tests/, platform/testing) are not read: tests write odd texts on purpose.
//
// The scan reads the whole text of each .cpp and .h file, comments and strings included, so a
// spelling broken over lines is found too, and names the line where it starts. It reads:
//   QDate::fromString, QTime::fromString, QDateTime::fromString, and every other fromString but
//     those of the classes named in kNoDateFromString (an alias of a date class is no exception);
//   .toDate(, .toTime(, .toDateTime( and the same after -> (QVariant's and QLocale's readers), and
//     ::toDate, ::toTime, ::toDateTime (the same taken by address);
//   value<, qvariant_cast<, canConvert<, fromType<, qMetaTypeId< of QDate, QTime or QDateTime, also
//     const or volatile, from the global namespace (::QDate) or as a reference (a variant holding
//     a text parses it when asked for a date);
//   QMetaType::QDate, QMetaType::QTime, QMetaType::QDateTime (a variant converted by type id).

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

struct AllowedReader {
    const char *file;
    const char *why;
};

const AllowedReader kAllowedReaders[] = {
    {"terminals/history.cpp", "the punch stamps a terminal's file or an outside database hands over, in their several forms"},
    {"terminals/modTransper_Ext.cpp", "the dates of the outside terminal database"},
    {"portico/protocol.cpp", "the stamps and dates the Portico server sends"},
};

// Classes whose fromString reads no date.
const char *const kNoDateFromString[] = {"QVersionNumber"};

const QRegularExpression &dateRoads()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<from>(?:\b(?<owner>\w+)\s*::\s*)?\bfromString\b))"
                       R"(|(?<member>(?:\.|->)\s*to(?:Date|Time|DateTime)\b(?<call>\s*\()?))"
                       R"(|::\s*to(?:Date|Time|DateTime)\b)"
                       R"(|\b(?:value|qvariant_cast|canConvert|fromType|qMetaTypeId)\s*<\s*(?:(?:const|volatile)\b\s*)*(?:::\s*)?)"
                       R"(Q(?:Date|Time|DateTime)\b)"
                       R"(|\bQMetaType\s*::\s*(?:Type\s*::\s*)?Q(?:Date|Time|DateTime)\b)"));
    return pattern;
}

// Whether a match is a way into Qt's date parsing: a member ".toDate" that is not called (a field
// of that name) and the fromString of a class that reads no date are not.
bool isRoad(const QRegularExpressionMatch &m)
{
    if (m.hasCaptured(u"from")) {
        for (const char *name : kNoDateFromString) {
            if (m.captured(u"owner") == QLatin1String(name))
                return false;
        }
        return true;
    }
    return !m.hasCaptured(u"member") || m.hasCaptured(u"call");
}

// The .cpp and .h files under root that may not parse a date text, relative to root, sorted.
QStringList scannedSources(const QString &root)
{
    static const QRegularExpression skipped(
        QStringLiteral(R"(^(build[^/]*|platform/input|platform/testing)$|(^|/)(tests|\..*)$)"));
    std::set<QString> allowed;
    for (const AllowedReader &reader : kAllowedReaders)
        allowed.insert(QString::fromUtf8(reader.file));
    QStringList files;
    QStringList folders{QString()};
    while (!folders.isEmpty()) {
        const QString folder = folders.takeLast();
        const QDir dir(folder.isEmpty() ? root : root + QLatin1Char('/') + folder);
        const QString prefix = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
        for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
            if (!skipped.match(prefix + name).hasMatch())
                folders.append(prefix + name);
        }
        for (const QString &name : dir.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files)) {
            if (!allowed.count(prefix + name))
                files.append(prefix + name);
        }
    }
    files.sort();
    return files;
}

// Every way into Qt's date parsing in the sources under root that may not take one: a line
// "file:line: text" each, in file and line order.
QStringList dateParsingOutside(const QString &root)
{
    QStringList found;
    for (const QString &rel : scannedSources(root)) {
        QFile file(root + QLatin1Char('/') + rel);
        if (!file.open(QIODevice::ReadOnly)) {
            found.append(rel + QStringLiteral(": unreadable"));
            continue;
        }
        const QString text = QString::fromUtf8(file.readAll());
        const QStringList lines = text.split(QLatin1Char('\n'));
        std::set<qsizetype> named;
        auto matches = dateRoads().globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch m = matches.next();
            if (!isRoad(m))
                continue;
            // Lines are counted in the text as read, so letters of any width and brackets before
            // the call leave the count alone.
            const qsizetype line = QStringView(text).left(m.capturedStart()).count(QLatin1Char('\n'));
            if (named.insert(line).second)
                found.append(QStringLiteral("%1:%2: %3").arg(rel).arg(line + 1).arg(lines.at(line).trimmed()));
        }
    }
    return found;
}

TEST(StoredDatesReadHereAlone, NoSourceOutsideTheReadersParsesADateText)
{
    const QStringList found = dateParsingOutside(QStringLiteral(HORALUX_SOURCE_DIR));
    EXPECT_TRUE(found.isEmpty())
        << "Date or time texts parsed by Qt outside platform/input (read stored texts through "
           "platform/input/stored.h; a reader of texts from outside goes in kAllowedReaders of "
           "platform/input/tests/date_parsing_test.cpp with its reason):\n  "
        << found.join(QStringLiteral("\n  ")).toStdString();
}

struct Planted {
    const char *path;
    QByteArray text;
};

// The files of planted written under root, and the "file:line" of each way in that the scan names
// there, joined by blanks.
std::string namedIn(const QString &root, const std::vector<Planted> &planted)
{
    for (const Planted &p : planted) {
        const QString path = root + QLatin1Char('/') + QString::fromUtf8(p.path);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(p.text);
    }
    QStringList lines;
    for (const QString &found : dateParsingOutside(root))
        lines.append(found.section(QLatin1Char(':'), 0, 1));
    return lines.join(QLatin1Char(' ')).toStdString();
}

// A planted tree: each way in a consumer is named by the line it stands on, whatever Korean text
// or brackets come before it; what is no parsing, and the same calls where they are allowed, are
// not named.
TEST(StoredDatesReadHereAlone, APlantedTreeIsNamedLineByLine)
{
    const std::vector<Planted> planted = {
        {"desk/meals/modMealSum.cpp",
         "// 식사 집계: 한 달의 식사를 사원별로 모은다 (식권, 현금, 카드)\n"
         "// 날짜는 '연-월-일' 그대로 비교한다\n"
         "int counts[3] = {0, 0, 0}; QString s = QStringLiteral(\"[ 식사 ]\");\n"
         "QDate d = row.value(0).toDate();\n"                              // 4
         "QDateTime t = QVariant(row.value(1)).value<QDateTime>();\n"       // 5
         "QTime u = qvariant_cast<QTime>(v); // 시각\n"                    // 6
         "QDate e = row.value(2)\n"
         "              .toDate();\n"                                       // 8
         "using Day = QDate;\n"
         "Day f = Day::fromString(text, QStringLiteral(\"yyyy-M-d\"));\n"  // 10
         "QDate g = QLocale().toDate(text, QLocale::ShortFormat);\n"        // 11
         "v.convert(QMetaType(QMetaType::QDateTime));\n"                    // 12
         "auto read = &QVariant::toTime;\n"                                 // 13
         "QDateTime h = QDateTime::\n"                                      // 14
         "    fromString(text, Qt::ISODate);\n"
         "const QDate *p = row->value(3).toDateTime().date() == d ? &d : nullptr; QTime w = QTime::fromString(x);\n"},
        {"desk/meals/clean.cpp",
         "// 조회 기간 [시작, 끝]\n"
         "QString s = day.toString(QStringLiteral(\"yyyy-MM-dd\"));\n"
         "QTime t = stamp.time();\n"
         "f.toDate = boundText(box);\n"
         "void period(const DateParts &toDate, const TimeParts &toTime);\n"
         "const QVersionNumber v = QVersionNumber::fromString(version);\n"
         "QVariant value(QDate(2026, 3, 10)); QDate read = storedDate(text);\n"},
        {"platform/input/stored.cpp", "QDateTime m = QDateTime::fromString(text, format);\n"},
        {"platform/testing/rows.cpp", "QDate d = row.value(0).toDate();\n"},
        {"desk/meals/tests/meal_test.cpp", "QDateTime m = QDateTime::fromString(text, format);\n"},
        {"terminals/history.cpp", "QDateTime m = QDateTime::fromString(text, format);\n"},
    };
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    EXPECT_EQ(namedIn(root.path(), planted),
              "desk/meals/modMealSum.cpp:4 desk/meals/modMealSum.cpp:5 desk/meals/modMealSum.cpp:6 "
              "desk/meals/modMealSum.cpp:8 desk/meals/modMealSum.cpp:10 desk/meals/modMealSum.cpp:11 "
              "desk/meals/modMealSum.cpp:12 desk/meals/modMealSum.cpp:13 desk/meals/modMealSum.cpp:14 "
              "desk/meals/modMealSum.cpp:16");
}

// A date type asked of a variant is named however it is spelt: const or volatile, before or
// after the name, from the global namespace, as a reference, with or without blanks; a type
// whose name only begins like a date class's is not.
TEST(StoredDatesReadHereAlone, EverySpellingOfADateTypeInATemplateIsNamed)
{
    const char *const readers[] = {"value", "qvariant_cast", "canConvert", "fromType", "qMetaTypeId"};
    const char *const types[] = {"QDate", "QTime", "QDateTime"};
    const char *const spellings[] = {"<%1>",          "<const %1>",          "<const %1 &>", "< const  %1& >",
                                     "<volatile %1>", "<const volatile %1>", "<%1 const&>",  "<::%1>",
                                     "<const ::%1 &&>", "<\n    const %1>"};
    QByteArray text;
    QStringList expected;
    int line = 0;
    for (const char *reader : readers)
        for (const char *type : types)
            for (const char *spelling : spellings) {
                const QString argument = QString::fromLatin1(spelling).arg(QLatin1String(type));
                expected << QStringLiteral("desk/meals/modMealDay.cpp:%1").arg(++line);
                text += QStringLiteral("auto x = v.%1%2(); // 식사\n").arg(QLatin1String(reader), argument).toUtf8();
                line += int(argument.count(QLatin1Char('\n')));
            }
    text += "QDateEdit *box = v.value<QDateEdit *>(); auto zone = v.value<const QTimeZone &>();\n"
            "int id = qMetaTypeId<const QDateEditor>();\n";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    EXPECT_EQ(namedIn(root.path(), {{"desk/meals/modMealDay.cpp", text}}), expected.join(QLatin1Char(' ')).toStdString());
}

} // namespace
