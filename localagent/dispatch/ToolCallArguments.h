#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QLatin1StringView>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

// Reading the JSON of a tool call's arguments (and of the runtimes' own
// configuration files), where a member of another JSON type than the one
// asked for counts as missing; and the one shape of a failed result.
namespace quorell::ToolCallArguments {

// The member when it is a string.
std::optional<QString> stringArgument(const QJsonObject &arguments, QLatin1StringView key);
// The member when it is an object.
std::optional<QJsonObject> objectArgument(const QJsonObject &arguments, QLatin1StringView key);
// The member when it is an object whose values are all strings (extra
// request headers); an empty map otherwise.
QMap<QString, QString> textMapArgument(const QJsonObject &arguments, QLatin1StringView key);

// A JSON number with an integral value that fits 64 bits; a Boolean is none.
std::optional<qint64> integerValue(const QJsonValue &value);

// {"status": "error", "error": message}.
QJsonObject errorResult(const QString &message);

} // namespace quorell::ToolCallArguments
