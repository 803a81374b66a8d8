// The line protocol between the Portico client and the server: one JSON object per line each
// way. A request names its operation in "op"; every answer carries "error" (0 success) and
// "text", and the operation's data in "result".
#pragma once

#include "portico/client.h"

#include <QJsonArray>
#include <QJsonObject>

namespace portico::protocol {

QString stampText(const QDateTime &moment);      // "yyyy-MM-dd HH:mm:ss"
QDateTime stampFrom(const QString &text);

QJsonObject toJson(const Node &node);
Node nodeFrom(const QJsonObject &json);
QJsonObject toJson(const User &user);
User userFrom(const QJsonObject &json);
QJsonObject toJson(const LogRecord &record);
LogRecord logFrom(const QJsonObject &json);
QJsonObject toJson(const Group &group);
Group groupFrom(const QJsonObject &json);
QJsonObject toJson(const ServerSettings &settings);
ServerSettings settingsFrom(const QJsonObject &json);
QJsonObject toJson(const NodeValues &values);
NodeValues valuesFrom(const QJsonObject &json);

// Why a field was refused for its length (ErrFieldTooLong), caption naming the field.
QString tooLongText(const QString &caption);

// One line of the wire: compact JSON and a line feed.
QByteArray line(const QJsonObject &message);

} // namespace portico::protocol
