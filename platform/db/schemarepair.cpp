// The file's schema against this build's declaration: compared by what the stored CREATE
// statements say, and put back where that loses no row or value.
#include "platform/db/schemarepair.h"

#include "platform/db/schema.h"
#include "platform/files/replacingfile.h"

#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QStorageInfo>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

namespace platform::db {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80; }
bool isNamePart(QChar c) { return isNameStart(c) || c.isDigit() || c == QLatin1Char('$'); }

// Lower case for ASCII letters only: the engine takes names and keywords by their ASCII letters'
// case alone, so a wider folding could make two names it tells apart one.
QString asciiLower(QString text)
{
    for (QChar &c : text) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return text;
}

// The text up to the closing quote at from (a doubled quote stands for one); end is set past it.
QString quoted(const QString &sql, int from, QChar close, int &end)
{
    QString text;
    int i = from + 1;
    while (i < sql.size()) {
        if (sql[i] == close) {
            if (close != QLatin1Char(']') && i + 1 < sql.size() && sql[i + 1] == close) {
                text += close;
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        text += sql[i++];
    }
    end = i;
    return text;
}

// The token of sql at i, in the form canonicalTokens() gives it, with i moved past it; empty for
// blanks and comments.
QString nextToken(const QString &sql, int &i)
{
    const int n = int(sql.size());
    const QChar c = sql[i];
    const QChar next = i + 1 < n ? sql[i + 1] : QChar();
    const int start = i;
    if (c.isSpace()) {
        ++i;
        return QString();
    }
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        while (i < n && sql[i] != QLatin1Char('\n'))
            ++i;
        return QString();
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        const int end = int(sql.indexOf(QStringLiteral("*/"), i + 2));
        i = end < 0 ? n : end + 2;
        return QString();
    }
    if ((c == QLatin1Char('x') || c == QLatin1Char('X')) && next == QLatin1Char('\''))
        return QStringLiteral("b:") + asciiLower(quoted(sql, i + 1, QLatin1Char('\''), i));
    if (c == QLatin1Char('\''))
        return QStringLiteral("s:") + quoted(sql, i, QLatin1Char('\''), i);
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('['))
        return QStringLiteral("q:") + asciiLower(quoted(sql, i, c == QLatin1Char('[') ? QLatin1Char(']') : c, i));
    if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
        while (i < n && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('.') || sql[i] == QLatin1Char('_'))) {
            // An exponent's sign belongs to the number.
            if ((sql[i] == QLatin1Char('e') || sql[i] == QLatin1Char('E')) && i + 2 < n &&
                (sql[i + 1] == QLatin1Char('+') || sql[i + 1] == QLatin1Char('-')) && sql[i + 2].isDigit())
                ++i;
            ++i;
        }
        return QStringLiteral("n:") + asciiLower(sql.mid(start, i - start));
    }
    if (isNameStart(c)) {
        while (i < n && isNamePart(sql[i]))
            ++i;
        return QStringLiteral("w:") + asciiLower(sql.mid(start, i - start));
    }
    if (c == QLatin1Char('?') || c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$')) {
        for (++i; i < n && isNamePart(sql[i]);)
            ++i;
        return QStringLiteral("v:") + sql.mid(start, i - start);
    }
    static const QStringList operators{QStringLiteral("->>"), QStringLiteral("||"), QStringLiteral("<="),
                                       QStringLiteral(">="),  QStringLiteral("=="), QStringLiteral("!="),
                                       QStringLiteral("<>"),  QStringLiteral("<<"), QStringLiteral(">>"),
                                       QStringLiteral("->")};
    int length = 1;
    for (const QString &op : operators) {
        if (QStringView(sql).mid(i, op.size()) == op) {
            length = int(op.size());
            break;
        }
    }
    i += length;
    return QStringLiteral("p:") + sql.mid(start, length);
}

// The tokens of a statement as the engine reads it, in a form in which two statements are equal only
// when they mean the same: blanks and comments are dropped, bare words (keywords and names) are in
// lower case, a quoted name stays apart from a bare word (a quoted "NOT" is a name, not the keyword),
// literals are kept as written, and "IF NOT EXISTS" after the object's keyword is dropped, as the
// engine drops it from the text it keeps.
QStringList canonicalTokens(const QString &sql)
{
    QStringList tokens;
    for (int i = 0; i < sql.size();) {
        if (QString token = nextToken(sql, i); !token.isEmpty())
            tokens << token;
    }
    // CREATE [UNIQUE | VIRTUAL] TABLE|INDEX|TRIGGER|VIEW IF NOT EXISTS
    const int object =
        tokens.size() > 1 && (tokens[1] == QLatin1String("w:unique") || tokens[1] == QLatin1String("w:virtual")) ? 2 : 1;
    if (tokens.size() > object + 3 && tokens[object + 1] == QLatin1String("w:if") &&
        tokens[object + 2] == QLatin1String("w:not") && tokens[object + 3] == QLatin1String("w:exists"))
        tokens.erase(tokens.begin() + object + 1, tokens.begin() + object + 4);
    return tokens;
}

// An object of the schema: as this build declares it for a version, or as the file holds it.
struct SchemaObject {
    QString type;   // table, index, trigger, view
    QString name;
    QString sql;    // as sqlite_master keeps it
    const Table *table = nullptr;   // a declared table, or the table of a declared index
};

// An object as the file holds it, read by one connection's thread.
struct StoredObject : SchemaObject {
    // canonicalTokens(sql), made when first asked: a file as this build made it has the very text.
    mutable std::optional<QStringList> canonical = std::nullopt;
    const QStringList &tokens() const
    {
        if (!canonical)
            canonical = canonicalTokens(sql);
        return *canonical;
    }
};

// Whether the file's statement means what the declared one says: the same text, as nearly always,
// or the same tokens. The declared side is shared by every thread's connections and keeps nothing.
bool sameStatement(const SchemaObject &declared, const StoredObject &stored)
{
    return declared.sql == stored.sql || canonicalTokens(declared.sql) == stored.tokens();
}

// The text the engine keeps of a statement this build runs: without the "IF NOT EXISTS" of an index.
QString asStored(QString sql)
{
    return sql.replace(QStringLiteral("INDEX IF NOT EXISTS "), QStringLiteral("INDEX "));
}

// The key an object is found by: its type and its name as the engine compares names.
QString objectKey(const QString &type, const QString &name) { return type + QLatin1Char(' ') + asciiLower(name); }

// What this build declares for a file of version: its tables, indexes and triggers, by key.
struct Declared {
    std::vector<SchemaObject> objects;
    QHash<QString, std::size_t> byKey;
};

Declared makeDeclared(int version)
{
    Declared declared;
    std::vector<SchemaObject> &objects = declared.objects;
    for (const Table &t : schemaTables()) {
        if (t.sinceVersion > version)
            continue;
        objects.push_back({QStringLiteral("table"), QLatin1String(t.name), createTableSql(t, version), &t});
        for (bool unique : {false, true}) {
            for (const Index &index : unique ? t.uniqueIndexes : t.indexes) {
                if (index.inVersion(version))
                    objects.push_back({QStringLiteral("index"), indexNameIn(t, index, unique, version),
                                       asStored(createIndexSql(t, index, unique, version)), &t});
            }
        }
    }
    for (const auto &[name, sql] : declaredTriggers(version))
        objects.push_back({QStringLiteral("trigger"), name, sql});
    for (std::size_t i = 0; i < objects.size(); ++i)
        declared.byKey.insert(objectKey(objects[i].type, objects[i].name), i);
    return declared;
}

// Made once for each version a file is compared with, whichever thread's connection asks.
const Declared &declaredObjects(int version)
{
    static std::mutex lock;
    static std::map<int, Declared> made;
    const std::lock_guard<std::mutex> held(lock);
    auto found = made.find(version);
    if (found == made.end())
        found = made.emplace(version, makeDeclared(version)).first;
    return found->second;
}

// The file's schema as one statement reads it: its version, its schema cookie and every object but
// the engine's own (the indexes of keys have no statement; sqlite_sequence and the statistics
// tables are the engine's).
struct StoredSchema {
    int version = 0;
    qint64 cookie = -1;
    std::vector<StoredObject> objects;
};

StoredSchema readStored(Connection &conn)
{
    StoredSchema stored;
    Statement st = conn.prepare(QStringLiteral(
        "SELECT (SELECT * FROM pragma_user_version), (SELECT * FROM pragma_schema_version), m.type, m.name, m.sql "
        "FROM (SELECT 1) LEFT JOIN sqlite_master m ON m.sql IS NOT NULL AND NOT (m.type = 'table' AND m.name LIKE "
        "'sqlite\\_%' ESCAPE '\\')"));
    while (st.next()) {
        stored.version = int(st.integer(0));
        stored.cookie = st.integer(1);
        if (!st.isNull(2))
            stored.objects.push_back({{st.text(2), st.text(3), st.text(4)}});
    }
    return stored;
}

bool sameName(const QString &a, const QString &b) { return asciiLower(a) == asciiLower(b); }

QString kindName(const QString &type)
{
    if (type == QLatin1String("table"))
        return QStringLiteral("테이블");
    if (type == QLatin1String("index"))
        return QStringLiteral("인덱스");
    if (type == QLatin1String("trigger"))
        return QStringLiteral("트리거");
    if (type == QLatin1String("view"))
        return QStringLiteral("뷰");
    return type;
}

QString describe(const SchemaObject &o, const QString &what) { return kindName(o.type) + QLatin1Char(' ') + o.name + QStringLiteral(": ") + what; }

const QString kNotDeclared = QStringLiteral("이 프로그램에 없는 것");
const QString kNotAsDeclared = QStringLiteral("이 프로그램이 만드는 것과 다름");
const QString kMissing = QStringLiteral("없음");

// Where the stored schema differs from the declared one.
struct Comparison {
    std::vector<const StoredObject *> foreign;   // triggers, views and indexes not as declared
    std::vector<const StoredObject *> extraTables;
    std::vector<std::pair<const StoredObject *, const SchemaObject *>> changedTables;   // stored, declared
    std::vector<const SchemaObject *> missing;   // declared, not stored as declared

    bool none() const { return foreign.empty() && extraTables.empty() && changedTables.empty() && missing.empty(); }
};

Comparison compare(const StoredSchema &stored, const Declared &declared)
{
    Comparison c;
    // Of each declared object: whether the file holds it as declared, or holds its table otherwise.
    std::vector<bool> held(declared.objects.size(), false);
    for (const StoredObject &o : stored.objects) {
        const auto found = declared.byKey.constFind(objectKey(o.type, o.name));
        const SchemaObject *d = found == declared.byKey.cend() ? nullptr : &declared.objects[found.value()];
        if (d && sameStatement(*d, o)) {
            held[found.value()] = true;
        } else if (o.type == QLatin1String("table")) {
            if (d) {
                held[found.value()] = true;
                c.changedTables.emplace_back(&o, d);
            } else {
                c.extraTables.push_back(&o);
            }
        } else {
            c.foreign.push_back(&o);
        }
    }
    for (std::size_t i = 0; i < held.size(); ++i)
        if (!held[i])
            c.missing.push_back(&declared.objects[i]);
    return c;
}

QStringList describe(const Comparison &c)
{
    QStringList lines;
    for (const StoredObject *o : c.foreign)
        lines << describe(*o, kNotDeclared);
    for (const StoredObject *o : c.extraTables)
        lines << describe(*o, kNotDeclared);
    for (const auto &[o, d] : c.changedTables)
        lines << describe(*o, kNotAsDeclared);
    for (const SchemaObject *d : c.missing)
        lines << describe(*d, kMissing);
    return lines;
}

QString newerText(int version)
{
    return QStringLiteral("데이터 파일의 버전 %1: 이 프로그램의 버전 %2보다 새로움").arg(version).arg(kSchemaVersion);
}

// A file without a version that holds tables: one rebuilt from a dump of its statements and rows
// (which keeps no version number), or another program's. A file without tables is new.
bool unversioned(const StoredSchema &stored)
{
    return stored.version == 0 && std::any_of(stored.objects.begin(), stored.objects.end(), [](const StoredObject &o) {
               return o.type == QLatin1String("table");
           });
}

// The version whose whole declared schema an unversioned file holds, 0 when it holds none; of two
// versions that declared the same schema, the earlier (detail::earliestVersionHolding).
int versionHeld(const StoredSchema &stored)
{
    return detail::earliestVersionHolding(
        [&](int version) { return compare(stored, declaredObjects(version)).none(); });
}

// Why an unversioned file that holds no declared version is refused: the version it lacks, then
// where it differs from the nearest version (the fewest differences; of equals the later).
QStringList unversionedDifferences(const StoredSchema &stored)
{
    int nearest = 0;
    QStringList differs;
    for (int version = 1; version <= kSchemaVersion; ++version) {
        const QStringList lines = describe(compare(stored, declaredObjects(version)));
        if (nearest == 0 || lines.size() <= differs.size()) {
            nearest = version;
            differs = lines;
        }
    }
    QStringList lines{QStringLiteral("데이터 파일의 버전: 없음(구조가 이 프로그램의 버전 1~%1 중 어느 것과도 같지 않음)")
                          .arg(kSchemaVersion)};
    for (const QString &line : differs)
        lines << QStringLiteral("버전 %1에 비해 %2").arg(nearest).arg(line);
    return lines;
}

// A name from the file, quoted: it names one object and no more.
QString quotedName(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Whether the table holds a row; a table the engine cannot read (a virtual table of a module it
// lacks) counts as holding one.
bool holdsRows(Connection &conn, const QString &table)
{
    try {
        return conn.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(quotedName(table))).toInt() != 0;
    } catch (const DbError &e) {
        if (e.kind() != DbError::Kind::General)
            throw;
        return true;
    }
}

QStringList storedColumns(Connection &conn, const QString &table)
{
    QStringList names;
    for (const Row &row : conn.rows(QStringLiteral("SELECT name FROM pragma_table_xinfo(?1)"), {table}))
        names << row.text(QStringLiteral("name"));
    return names;
}

QStringList declaredColumns(const Table &t, int version)
{
    QStringList names;
    for (const Column &c : t.columns)
        if (columnInVersion(t, c, version))
            names << QLatin1String(c.name);
    return names;
}

bool containsName(const QStringList &names, const QString &name)
{
    for (const QString &n : names)
        if (sameName(n, name))
            return true;
    return false;
}

bool isVirtual(const StoredObject &o) { return o.tokens().size() > 1 && o.tokens()[1] == QLatin1String("w:virtual"); }

// What of the differences cannot be put back without losing rows.
QStringList losses(Connection &conn, const Comparison &c)
{
    QStringList lost;
    for (const SchemaObject *d : c.missing)
        if (d->type == QLatin1String("table"))
            lost << describe(*d, kMissing);
    for (const StoredObject *o : c.extraTables)
        if (isVirtual(*o) || holdsRows(conn, o->name))
            lost << describe(*o, QStringLiteral("이 프로그램에 없는 테이블에 자료가 있음"));
    // A declared table made anew keeps every row; a column it does not declare goes, with values
    // no program of this build wrote or reads.
    for (const auto &[o, d] : c.changedTables)
        if (isVirtual(*o))
            lost << describe(*o, kNotAsDeclared);
    return lost;
}

// The bytes of the pages that the objects of sqlite_master chosen by where (with ?1 for each of
// names) fill, from the engine's page statistics; the whole file's where it keeps none.
qint64 pageBytes(Connection &conn, const QString &where, const QStringList &names)
{
    if (names.isEmpty())
        return 0;
    qint64 bytes = 0;
    try {
        for (const QString &name : names)
            bytes += conn.scalar(QStringLiteral("SELECT coalesce(sum(pgsize), 0) FROM dbstat('main', 1) WHERE name IN "
                                                "(SELECT name FROM sqlite_master WHERE %1)")
                                     .arg(where),
                                 {name})
                         .toLongLong();
    } catch (const DbError &e) {
        if (e.kind() != DbError::Kind::General)
            throw;
        return conn.scalar(QStringLiteral("PRAGMA page_count")).toLongLong() *
               conn.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    return bytes;
}

// The room the put-back may need beside the file as it writes, in bytes: the journal, which keeps
// the original of every page the put-back changes, and the pages the file grows by.
// A table made anew is renamed aside and its rows copied into a new table (with the indexes of its
// keys), whose pages come off the file's free pages first (which the journal does not keep) and
// then at its end; the table aside is then dropped, which frees its pages and its indexes', each
// journaled as the engine overwrites it (secure delete), and the declared indexes are made last on
// those freed pages. A dropped index or table is journaled once. Measured, a year's punches whose
// indexes outweigh their rows take about 1.3 times the table's pages, wide rows without an index
// twice. Each journaled page takes its bytes and 8 more; a sixteenth more of the pages counted
// covers the engine's own (the first page, the schema's, the free list's) and new rows made wider
// by the declared columns the file lacks.
qint64 putBackRoom(Connection &conn, const Comparison &c)
{
    QStringList tables, indexes, extraTables;
    for (const auto &[o, d] : c.changedTables)
        tables << o->name;
    for (const StoredObject *o : c.foreign)
        if (o->type == QLatin1String("index"))
            indexes << o->name;
    for (const StoredObject *o : c.extraTables)
        extraTables << o->name;
    const qint64 page = std::max<qint64>(512, conn.scalar(QStringLiteral("PRAGMA page_size")).toLongLong());
    const qint64 freePages = conn.scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong();
    const qint64 oldPages = (pageBytes(conn, QStringLiteral("tbl_name = ?1"), tables + extraTables) +
                             pageBytes(conn, QStringLiteral("name = ?1"), indexes)) / page;
    const qint64 rowPages =
        pageBytes(conn, QStringLiteral("tbl_name = ?1 AND (type = 'table' OR sql IS NULL)"), tables) / page;
    const qint64 growth = std::max<qint64>(0, rowPages - freePages);
    constexpr qint64 kFewPages = 16;
    return (oldPages + kFewPages) * (page + 8) + growth * page + (oldPages + rowPages) * page / 16;
}

// What a put-back without the room it needs tells, before it writes or once the disk ran full
// under it: the disk, the room to make, and that the file is as it was.
DbError withoutRoom(const Connection &conn, qint64 room)
{
    return DbError(SQLITE_FULL, SQLITE_FULL,
                   platform::files::roomNeededText(QStringLiteral("데이터 파일의 구조를 되돌리지 못했습니다"),
                                                   QStringLiteral("데이터 파일이"),
                                                   QFileInfo(conn.path()).absolutePath(), room)
                       + QStringLiteral(" 데이터 파일은 그대로 있습니다."));
}

// Whether the table's key is its row number (an INTEGER PRIMARY KEY column).
bool keyIsRowNumber(const Table &t)
{
    if (t.primaryKey.size() != 1)
        return false;
    for (const Column &c : t.columns)
        if (sameName(QLatin1String(c.name), QLatin1String(t.primaryKey.front())))
            return c.type == ColumnType::Integer;
    return false;
}

// The stored table made anew in its declared shape, in the caller's transaction: set aside under
// another name, the declared table made, the rows copied column by column (with their row numbers
// where the table has no key that is one), the old one dropped with its indexes. A row the declared
// shape refuses throws SchemaRefused. No trigger or view may be left to name the table.
void makeAnew(Connection &conn, const StoredObject &stored, const Table &t, int version)
{
    const QStringList have = storedColumns(conn, stored.name);
    QStringList copied;
    for (const QString &column : declaredColumns(t, version))
        if (containsName(have, column))
            copied << column;
    const QStringList &tokens = stored.tokens();
    const int closing = int(tokens.lastIndexOf(QStringLiteral("p:)")));
    const bool withoutRowid = closing >= 0 && tokens.mid(closing).contains(QStringLiteral("w:without"));
    if (!keyIsRowNumber(t) && !withoutRowid && !containsName(have, QStringLiteral("rowid")))
        copied.prepend(QStringLiteral("rowid"));
    const QString aside = QStringLiteral("horalux_putback_") + QLatin1String(t.name);
    conn.execScript(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quotedName(stored.name), aside));
    conn.execScript(createTableSql(t, version));
    try {
        if (!copied.isEmpty())
            conn.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                          .arg(QLatin1String(t.name), copied.join(QStringLiteral(", ")), aside));
        else if (holdsRows(conn, aside))
            throw SchemaRefused(conn.path(), {describe(stored, QStringLiteral("이 프로그램이 만드는 열이 하나도 없음"))});
    } catch (const SchemaRefused &) {
        throw;
    } catch (const DbError &e) {
        // A key, a not-null column, or a row number that is no whole number refuses a row.
        if (!e.isRefusal() && e.code() != SQLITE_MISMATCH)
            throw;
        throw SchemaRefused(conn.path(), {describe(stored, QStringLiteral("이 프로그램이 만드는 모양으로 옮길 수 "
                                                                          "없는 자료가 있음(%1)")
                                                               .arg(resultText(e.code(), e.extendedCode())))});
    }
    conn.execScript(QStringLiteral("DROP TABLE ") + aside);
}

void drop(Connection &conn, const SchemaObject &o)
{
    // IF EXISTS: a view or table dropped before took its own triggers and indexes along.
    conn.execScript(QStringLiteral("DROP %1 IF EXISTS %2").arg(o.type.toUpper(), quotedName(o.name)));
}

// The writes of the put-back (putBackSchema), once nothing it does loses rows.
void putBack(Connection &conn, const StoredSchema &stored, const Comparison &c)
{
    // Triggers and views go first: a table made anew is renamed on the way, which rewrites what
    // names it, so no trigger is left then, and the declared ones are made again at the end.
    const bool makingTables = !c.changedTables.empty();
    for (const StoredObject &o : stored.objects) {
        const bool foreign = std::find(c.foreign.begin(), c.foreign.end(), &o) != c.foreign.end();
        if (o.type == QLatin1String("trigger") && (foreign || makingTables))
            drop(conn, o);
    }
    for (const StoredObject *o : c.foreign)
        if (o->type != QLatin1String("trigger"))
            drop(conn, *o);
    for (const StoredObject *o : c.extraTables)
        drop(conn, *o);
    for (const auto &[o, d] : c.changedTables)
        makeAnew(conn, *o, *d->table, stored.version);
    // Every declared index and trigger that is not there now.
    QSet<QString> present;
    for (const Row &row : conn.rows(QStringLiteral("SELECT type, name FROM sqlite_master")))
        present.insert(objectKey(row.text(QStringLiteral("type")), row.text(QStringLiteral("name"))));
    for (const SchemaObject &d : declaredObjects(stored.version).objects) {
        if (d.type == QLatin1String("table") || present.contains(objectKey(d.type, d.name)))
            continue;
        try {
            conn.execScript(d.sql);
        } catch (const DbError &e) {
            if (!e.isRefusal())
                throw;
            throw SchemaRefused(conn.path(), {describe(d, QStringLiteral("같은 자료가 여러 행에 있어 만들 수 없음"))});
        }
    }
}

} // namespace

SchemaRefused::SchemaRefused(const QString &path, const QStringList &differences)
    : DbError(SQLITE_SCHEMA, SQLITE_SCHEMA,
              QStringLiteral("데이터 파일의 구조가 이 프로그램이 만드는 구조와 달라 데이터 파일에 쓰지 않았습니다: %1\n"
                             "자료를 잃지 않고는 되돌릴 수 없는 곳: %2\n검사를 통과한 백업 파일을 복원하거나 데이터 "
                             "파일을 복구할 수 있는 담당자에게 문의 하십시오.")
                  .arg(path, differences.join(QStringLiteral(", ")))),
      m_differences(differences)
{
}

QStringList schemaDifferences(Connection &conn)
{
    const StoredSchema stored = readStored(conn);
    if (stored.version > kSchemaVersion)
        return {newerText(stored.version)};
    if (unversioned(stored)) {
        if (const int version = versionHeld(stored))
            return {QStringLiteral("데이터 파일의 버전: 없음(구조는 버전 %1의 구조와 같음)").arg(version)};
        return unversionedDifferences(stored);
    }
    return describe(compare(stored, declaredObjects(stored.version)));
}

qint64 declaredSchemaCookie(Connection &conn)
{
    const StoredSchema stored = readStored(conn);
    if (stored.version > kSchemaVersion || !compare(stored, declaredObjects(stored.version)).none())
        return -1;
    return stored.cookie;
}

void putBackSchema(Connection &conn)
{
    const StoredSchema stored = readStored(conn);
    if (stored.version > kSchemaVersion)
        throw SchemaRefused(conn.path(), {newerText(stored.version)});
    if (unversioned(stored)) {
        const int version = versionHeld(stored);
        if (version == 0)
            throw SchemaRefused(conn.path(), unversionedDifferences(stored));
        conn.execScript(QStringLiteral("PRAGMA user_version = %1").arg(version));
        return;
    }
    const Comparison c = compare(stored, declaredObjects(stored.version));
    if (c.none())
        return;
    if (const QStringList lost = losses(conn, c); !lost.isEmpty())
        throw SchemaRefused(conn.path(), lost);
    // The disk is asked before anything is written: a repair that stopped on a full disk would
    // have made the file wait the whole of it for nothing.
    const qint64 room = putBackRoom(conn, c);
    if (const QStorageInfo disk(QFileInfo(conn.path()).absolutePath()); disk.isValid() && disk.bytesAvailable() < room)
        throw withoutRoom(conn, room);
    try {
        putBack(conn, stored, c);
    } catch (const DbError &e) {
        if (e.isDiskFull())
            throw withoutRoom(conn, room);
        throw;
    }
}

int detail::earliestVersionHolding(const std::function<bool(int version)> &holds)
{
    for (int version = 1; version <= kSchemaVersion; ++version)
        if (holds(version))
            return version;
    return 0;
}

} // namespace platform::db
