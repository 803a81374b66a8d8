/*
 * Turns the words after the program's name into a CommandLine, or into one line saying what is
 * wrong. The first word picks the reader: four commands are known by name, and anything else, no
 * words included, goes to the reader of the serving options. The readers fill the line as they go
 * and may stop halfway, so readCommandLine hands it out only when its reader succeeded.
 */
#include "ptserver/commandline.h"

#include "portico/protocol.h"
#include "ptserver/serverstate.h"

#include <algorithm>
#include <limits>

namespace portico::server {

const char *const Usage =
    "usage: ptserver [--port N] [--login-delay MS] [--max-links N] [--max-links-per-address N]\n"
    "                [--login-within MS] [--idle-before-login MS] [--idle-after-login MS] [--fixed-clock MS]\n"
    "                                             serve\n"
    "       ptserver --setup ADMIN [--nodes N]    set the server up, then end; the password is asked\n"
    "                                             for at the terminal, or read from standard input:\n"
    "                                             UTF-8 text without control characters that\n"
    "                                             Horadesk's login sends whole: no longer than its\n"
    "                                             box holds, no blank at either end\n"
    "       ptserver --log NODE USER \"yyyy-mm-dd hh:mm:ss\" KEY\n"
    "                                             add one access record, then end\n"
    "       ptserver --fingerprint                print the fingerprint of the server's key, then end\n"
    "       ptserver --help                       print this, then end\n";

namespace {

// In milliseconds: 86,400,000, which still fits the int the product is worked out in.
constexpr qint64 Day = 24 * 60 * 60 * 1000;

// A whole number from least to most written as text; nothing for anything else.
std::optional<qint64> wholeNumber(const QString &text, qint64 least, qint64 most)
{
    // Checked before the conversion because toLongLong also takes a sign and blanks around the
    // number: "+5" and " 5" end here, as does "-1" whatever the range.
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // ok is false for digits past what qint64 holds, such as 9223372036854775808, so an overflow
    // is refused like any value out of range.
    if (!ok || value < least || value > most)
        return std::nullopt;
    return value;
}

QString notInRange(const QString &what, const QString &value, qint64 least, qint64 most)
{
    return QStringLiteral("%1 %2: not a whole number from %3 to %4").arg(what, value).arg(least).arg(most);
}

// The options of a server's start, each with its value, its range and where it goes.
struct ServeOption {
    const char *name;
    qint64 least;
    qint64 most;
    // Called with a value already found to lie between least and most. The entries that narrow to
    // int rely on that: the largest value they let through is 100000.
    void (*set)(CommandLine &, qint64);
};
// Names are matched whole and in this spelling. A new serving option needs its row here and its
// words in Usage, while readServe stays as it is.
const ServeOption ServeOptions[] = {
    {"--port", 0, 65535, [](CommandLine &c, qint64 v) { c.port = int(v); }},
    {"--login-delay", 0, 60000, [](CommandLine &c, qint64 v) { c.loginDelayMs = v; }},
    {"--max-links", 1, 100000, [](CommandLine &c, qint64 v) { c.limits.maxLinks = int(v); }},
    {"--max-links-per-address", 1, 100000, [](CommandLine &c, qint64 v) { c.limits.maxLinksPerAddress = int(v); }},
    {"--login-within", 1, Day, [](CommandLine &c, qint64 v) { c.limits.loginWithinMs = v; }},
    {"--idle-before-login", 1, Day, [](CommandLine &c, qint64 v) { c.limits.idleBeforeLoginMs = v; }},
    {"--idle-after-login", 1, Day, [](CommandLine &c, qint64 v) { c.limits.idleAfterLoginMs = v; }},
    {"--fixed-clock", 0, Day, [](CommandLine &c, qint64 v) { c.fixedClockMs = v; }},
};

bool readServe(const QStringList &args, CommandLine &line, QString *fault)
{
    QStringList given;
    // Words go in pairs, the option at i and its value at i + 1. No words at all is a valid line
    // that keeps every default.
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const auto option = std::find_if(std::begin(ServeOptions), std::end(ServeOptions),
                                         [&](const ServeOption &o) { return args[i] == QLatin1String(o.name); });
        // Has to come before args[i + 1] is read below. With "--port 80 --max-links" the second
        // round has i = 2, and i + 1 = 3 is already the size, so the missing value is reported
        // instead of read.
        if (option == std::end(ServeOptions) || i + 1 >= args.size()) {
            *fault = QStringLiteral("unknown option, or one without its value: %1").arg(args[i]);
            return false;
        }
        if (given.contains(args[i])) {
            *fault = QStringLiteral("%1 is given twice").arg(args[i]);
            return false;
        }
        given << args[i];
        const auto value = wholeNumber(args[i + 1], option->least, option->most);
        // Tests whether there is a number, not whether it is zero: "--port 0" passes.
        if (!value) {
            *fault = notInRange(args[i], args[i + 1], option->least, option->most);
            return false;
        }
        option->set(line, *value);
    }
    return true;
}

bool readSetUp(const QStringList &args, CommandLine &line, QString *fault)
{
    // args[0] is --setup itself. Refusing a leading dash keeps "--setup --nodes 3" from naming an
    // administrator "--nodes".
    if (args.size() < 2 || args[1].startsWith(u'-')) {
        *fault = QStringLiteral("--setup takes ADMIN [--nodes N]");
        return false;
    }
    line.administrator = args[1];
    bool nodesGiven = false;
    for (qsizetype i = 2; i < args.size(); i += 2) {
        if (args[i] != QLatin1String("--nodes")) {
            // Not shown: it may well be a password, typed where the process list shows it.
            *fault = QStringLiteral("--setup takes no password on its command line, where every user of this PC "
                                    "can read it: give ADMIN alone, and type the password when asked (or give it "
                                    "on standard input)");
            return false;
        }
        if (nodesGiven) {
            *fault = QStringLiteral("--nodes is given twice");
            return false;
        }
        nodesGiven = true;
        // value() gives an empty string when --nodes is the last word, and wholeNumber refuses
        // that, so a missing number ends in the range message rather than in a read past the list.
        const QString value = args.value(i + 1);
        const auto nodes = wholeNumber(value, 0, MostSetUpNodes);
        if (!nodes) {
            *fault = notInRange(QStringLiteral("--nodes"), value, 0, MostSetUpNodes);
            return false;
        }
        line.nodes = int(*nodes);
    }
    return true;
}

bool readLog(const QStringList &args, CommandLine &line, QString *fault)
{
    // --log itself and its four values. The time counts as one word, so the shell must be given it
    // in quotes.
    if (args.size() != 5) {
        *fault = QStringLiteral("--log takes NODE USER \"yyyy-mm-dd hh:mm:ss\" KEY");
        return false;
    }
    const auto node = wholeNumber(args[1], 1, std::numeric_limits<int>::max());
    // The number serves only as a check. The record keeps the text as typed, so 0042 stays 0042,
    // and its leading zeros count towards MaxUserIdDigits.
    const auto user = wholeNumber(args[2], 0, std::numeric_limits<qint64>::max());
    const QDateTime time = protocol::stampFrom(args[3]);
    const auto key = wholeNumber(args[4], 0, 10);
    // All four values are read before the first is judged, and the chain names only the first bad
    // one. The record is filled in the last branch alone, once every value has passed.
    if (!node)
        *fault = notInRange(QStringLiteral("NODE"), args[1], 1, std::numeric_limits<int>::max());
    else if (!user || args[2].size() > MaxUserIdDigits)
        *fault = QStringLiteral("USER %1: not a user number (digits only, at most %2)").arg(args[2]).arg(MaxUserIdDigits);
    else if (!time.isValid())
        *fault = QStringLiteral("%1: not a time written \"yyyy-mm-dd hh:mm:ss\"").arg(args[3]);
    else if (!key)
        *fault = notInRange(QStringLiteral("KEY"), args[4], 0, 10);
    else
        line.log = {int(*node), time, args[2], int(*key)};
    return fault->isEmpty();
}

} // namespace

std::optional<CommandLine> readCommandLine(const QStringList &args, QString *fault)
{
    // readLog takes a text still empty at its end as success, so anything left here from an
    // earlier call would make it refuse a good line.
    fault->clear();
    CommandLine line;
    const QString command = args.value(0);
    bool read = true;
    if (command == QLatin1String("--help") || command == QLatin1String("--fingerprint")) {
        line.act = command == QLatin1String("--help") ? CommandLine::Act::Help : CommandLine::Act::Fingerprint;
        if (args.size() > 1) {
            *fault = QStringLiteral("%1 takes nothing more").arg(command);
            read = false;
        }
    } else if (command == QLatin1String("--setup")) {
        line.act = CommandLine::Act::SetUp;
        read = readSetUp(args, line, fault);
    } else if (command == QLatin1String("--log")) {
        line.act = CommandLine::Act::Log;
        read = readLog(args, line, fault);
    } else {
        // Gets the list from its first word, since there is no command to skip: that word is
        // already an option. act keeps its default, Serve.
        read = readServe(args, line, fault);
    }
    return read ? std::optional(line) : std::nullopt;
}

} // namespace portico::server
