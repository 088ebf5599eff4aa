#include "localagent/dispatch/ToolCallArguments.h"

#include <QtCore/QJsonValue>

#include <cmath>

namespace quorell::ToolCallArguments {

std::optional<QString> stringArgument(const QJsonObject &arguments, QLatin1StringView key)
{
    const QJsonValue value = arguments.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<QJsonObject> objectArgument(const QJsonObject &arguments, QLatin1StringView key)
{
    const QJsonValue value = arguments.value(key);
    return value.isObject() ? std::optional<QJsonObject>(value.toObject()) : std::nullopt;
}

QMap<QString, QString> textMapArgument(const QJsonObject &arguments, QLatin1StringView key)
{
    const QJsonObject object = objectArgument(arguments, key).value_or(QJsonObject());
    QMap<QString, QString> texts;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return {};
        texts.insert(it.key(), it.value().toString());
    }
    return texts;
}

std::optional<qint64> integerValue(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 2^63: every double below it in magnitude fits.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(number) || std::trunc(number) != number || number >= limit || number < -limit)
        return std::nullopt;
    return static_cast<qint64>(number);
}

QJsonObject errorResult(const QString &message)
{
    return {{QStringLiteral("status"), QStringLiteral("error")}, {QStringLiteral("error"), message}};
}

} // namespace quorell::ToolCallArguments
