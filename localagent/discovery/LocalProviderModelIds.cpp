#include "localagent/discovery/LocalProviderModelIds.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>

namespace quorell::LocalProviderDiscovery {

std::optional<QStringList> parseModelIds(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue data = document.object().value(QLatin1StringView("data"));
    if (!data.isArray())
        return std::nullopt;
    QStringList ids;
    for (const QJsonValue &entry : data.toArray()) {
        if (!entry.isObject())
            return std::nullopt;
        const QJsonValue id = entry.toObject().value(QLatin1StringView("id"));
        if (id.isString())
            ids.append(id.toString());
    }
    return ids;
}

} // namespace quorell::LocalProviderDiscovery
