/*
 * Turns the protocol's values into JSON objects and back, and frames a message as one line of the
 * link. Each toJson has a reader that must use the same keys, since a key renamed on one side
 * alone reads as missing. The readers report no error: a missing or mistyped field falls back to a
 * default, and a caller that must refuse bad input has to check the result. The last two functions
 * build a node's starting values.
 */
#include "portico/protocol.h"

#include <QJsonDocument>

#include <algorithm>

namespace portico::protocol {

namespace {
// Whole seconds and no time zone: a moment loses its milliseconds on the way, and stampFrom takes
// the text as local time whatever zone it was written in.
const QString StampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString DateFormat = QStringLiteral("yyyy-MM-dd");

QJsonArray nodeList(const std::vector<int> &nodes)
{
    QJsonArray list;
    for (const int node : nodes)
        list.append(node);
    return list;
}
} // namespace

QString stampText(const QDateTime &moment)
{
    return moment.isValid() ? moment.toString(StampFormat) : QString();
}

QDateTime stampFrom(const QString &text)
{
    // Text in another form, the empty string of an invalid moment included, gives an invalid
    // QDateTime, so isValid tells whether there was a time.
    return QDateTime::fromString(text, StampFormat);
}

QJsonObject toJson(const Node &node)
{
    return {{QStringLiteral("id"), node.id},           {QStringLiteral("name"), node.name},
            {QStringLiteral("desc"), node.description}, {QStringLiteral("status"), node.status},
            {QStringLiteral("statusExt"), node.statusExt}, {QStringLiteral("ip"), node.ipAddress},
            {QStringLiteral("fw"), node.firmware},      {QStringLiteral("master"), node.master},
            {QStringLiteral("registered"), node.registered}};
}

Node nodeFrom(const QJsonObject &json)
{
    Node node;
    node.id = json.value(QStringLiteral("id")).toInt();
    node.name = json.value(QStringLiteral("name")).toString();
    node.description = json.value(QStringLiteral("desc")).toString();
    node.status = json.value(QStringLiteral("status")).toInt();
    node.statusExt = json.value(QStringLiteral("statusExt")).toInt();
    node.ipAddress = json.value(QStringLiteral("ip")).toString();
    node.firmware = json.value(QStringLiteral("fw")).toString();
    node.master = json.value(QStringLiteral("master")).toBool();
    // Without the flag a named node counts as registered and an unnamed one as not.
    const QJsonValue registered = json.value(QStringLiteral("registered"));
    // An explicit flag wins: a node named "Gate" with the flag false is not registered, while one
    // without the flag is. toJson writes the flag each time, so its own output does not need the
    // fallback.
    node.registered = registered.isBool() ? registered.toBool() : !node.name.isEmpty();
    return node;
}

QJsonObject toJson(const User &user)
{
    // The card goes as a double, the number type of JSON, which holds every 32-bit integer
    // exactly. A user without an expiry date sends an empty string, which userFrom reads back as
    // no date.
    return {{QStringLiteral("id"), user.id},
            {QStringLiteral("name"), user.name},
            {QStringLiteral("group"), user.groupId},
            {QStringLiteral("level"), user.level},
            {QStringLiteral("card"), double(user.card)},
            {QStringLiteral("authMode"), user.authMode},
            {QStringLiteral("expiry"), user.expiry.isValid() ? user.expiry.toString(DateFormat) : QString()},
            {QStringLiteral("registered"), stampText(user.registered)},
            {QStringLiteral("master"), user.master},
            {QStringLiteral("logs"), user.logReader},
            {QStringLiteral("logNodes"), nodeList(user.logNodes)},
            {QStringLiteral("userManager"), user.userManager}};
}

// Takes only the keys listed here; a caller that needs anything else the object carries must keep
// the object too, as ops::Named does in madeAsSent.
User userFrom(const QJsonObject &json)
{
    User user;
    user.id = json.value(QStringLiteral("id")).toString();
    user.name = json.value(QStringLiteral("name")).toString();
    user.groupId = json.value(QStringLiteral("group")).toInt();
    // Without a readable level the user comes out at 2, below an administrator's 1, so a missing
    // field makes no administrator.
    user.level = json.value(QStringLiteral("level")).toInt(2);
    user.card = qint32(json.value(QStringLiteral("card")).toDouble());
    user.authMode = json.value(QStringLiteral("authMode")).toInt(1);
    user.expiry = QDate::fromString(json.value(QStringLiteral("expiry")).toString(), DateFormat);
    user.registered = stampFrom(json.value(QStringLiteral("registered")).toString());
    user.master = json.value(QStringLiteral("master")).toBool();
    user.logReader = json.value(QStringLiteral("logs")).toBool();
    for (const QJsonValue &node : json.value(QStringLiteral("logNodes")).toArray())
        user.logNodes.push_back(node.toInt());
    // One order and no repeats, so that two marks naming the same nodes compare equal.
    std::sort(user.logNodes.begin(), user.logNodes.end());
    // unique drops only neighbouring repeats, which is why the sort comes first: 7, 3, 7 becomes
    // 3, 7, 7 and then 3, 7.
    user.logNodes.erase(std::unique(user.logNodes.begin(), user.logNodes.end()), user.logNodes.end());
    user.userManager = json.value(QStringLiteral("userManager")).toBool();
    return user;
}

QJsonObject toJson(const LogRecord &record)
{
    return {{QStringLiteral("node"), record.nodeId},
            {QStringLiteral("time"), stampText(record.time)},
            {QStringLiteral("user"), record.userId},
            {QStringLiteral("key"), record.funcKey}};
}

LogRecord logFrom(const QJsonObject &json)
{
    LogRecord record;
    record.nodeId = json.value(QStringLiteral("node")).toInt();
    record.time = stampFrom(json.value(QStringLiteral("time")).toString());
    record.userId = json.value(QStringLiteral("user")).toString();
    record.funcKey = json.value(QStringLiteral("key")).toInt();
    return record;
}

QJsonObject toJson(const Group &group)
{
    return {{QStringLiteral("id"), group.id}, {QStringLiteral("name"), group.name}};
}

Group groupFrom(const QJsonObject &json)
{
    return {json.value(QStringLiteral("id")).toInt(), json.value(QStringLiteral("name")).toString()};
}

QJsonObject toJson(const ServerSettings &s)
{
    return {{QStringLiteral("fingersPerUser"), s.fingersPerUser},
            {QStringLiteral("userIdLength"), s.userIdLength},
            {QStringLiteral("level11"), s.level11},
            {QStringLiteral("level1N"), s.level1N},
            {QStringLiteral("encryption"), s.encryption},
            {QStringLiteral("extra1"), s.extra1},
            {QStringLiteral("extra2"), s.extra2},
            {QStringLiteral("extra3"), s.extra3},
            {QStringLiteral("extraText"), s.extraText}};
}

ServerSettings settingsFrom(const QJsonObject &json)
{
    ServerSettings s;
    // These two fall back to what a new ServerSettings already holds, so their defaults stay in
    // one place; the numbers below fall back to 0 or, for extra2, to 1.
    s.fingersPerUser = json.value(QStringLiteral("fingersPerUser")).toInt(s.fingersPerUser);
    s.userIdLength = json.value(QStringLiteral("userIdLength")).toInt(s.userIdLength);
    s.level11 = json.value(QStringLiteral("level11")).toInt();
    s.level1N = json.value(QStringLiteral("level1N")).toInt();
    s.encryption = json.value(QStringLiteral("encryption")).toInt();
    s.extra1 = json.value(QStringLiteral("extra1")).toInt();
    s.extra2 = json.value(QStringLiteral("extra2")).toInt(1);
    s.extra3 = json.value(QStringLiteral("extra3")).toInt();
    s.extraText = json.value(QStringLiteral("extraText")).toString();
    return s;
}

QJsonObject toJson(const NodeValues &values)
{
    QJsonObject json;
    for (auto it = values.begin(); it != values.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

NodeValues valuesFrom(const QJsonObject &json)
{
    NodeValues values;
    // Keys are taken as they come, and a value that is not a whole number is kept as 0 rather than
    // left out.
    for (auto it = json.begin(); it != json.end(); ++it)
        values.insert(it.key(), it.value().toInt());
    return values;
}

QString tooLongText(const QString &caption)
{
    // Says in Korean that the field may not exceed so many characters. Each arg fills the lowest
    // marker left, so the caption must come before the limit.
    return QStringLiteral("%1은(는) %2자를 넘을 수 없습니다.").arg(caption).arg(MaxFieldLength);
}

QByteArray line(const QJsonObject &message)
{
    // Compact JSON has no line breaks between its parts and escapes one inside a string, so the
    // line feed added here is the only one and a reader can split on it.
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace portico::protocol

namespace portico {

NodeValues defaultNodeOptions()
{
    using namespace option;
    return {{WarningBeep, 1}, {VoiceGuide, 1},     {LogSaving, 1},     {RfCard, 0},   {FunctionKeys, 2},
            {DoorOpenTime, 5}, {DoorOpenWarning, 10}, {CommTimeLimit, 5}, {AuthMode, 2}, {Language, 1},
            {Encryption, 1},   {Extra1, 0},         {Extra2, 0}};
}

NodeValues defaultSensorSettings()
{
    using namespace sensor;
    // Level11 and Level1N start at 5 and 8 here; the server settings have separate fields of those
    // names, which read as 0 when absent.
    return {{Brightness, 40}, {Contrast, 20}, {Gain, 2}, {Level11, 5}, {Level1N, 8}, {FingerTimeout, 5}, {ResidualCheck, 1}};
}

} // namespace portico
