#include "localagent/credentials/VertexADCParser.h"

#include "base/text/Whitespace.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>

#include <initializer_list>

namespace quorell::VertexADCParser {

using namespace Qt::StringLiterals;

namespace {

// The trimmed text and the project when it is a JSON object of that type
// whose required members are all strings.
std::optional<ParsedConfig> parsedOfType(QStringView text, QLatin1StringView type,
    std::initializer_list<QLatin1StringView> requiredStrings, QLatin1StringView projectKey)
{
    const QString trimmed = text::trimWhitespaceAndNewlines(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue typeValue = object.value("type"_L1);
    if (!typeValue.isString() || typeValue.toString() != type)
        return std::nullopt;
    for (const QLatin1StringView key : requiredStrings) {
        if (!object.value(key).isString())
            return std::nullopt;
    }
    ParsedConfig parsed{.credentialJSON = trimmed, .projectId = std::nullopt};
    if (const QJsonValue project = object.value(projectKey); project.isString())
        parsed.projectId = project.toString();
    return parsed;
}

} // namespace

std::optional<ParsedConfig> parseServiceAccount(QStringView text)
{
    return parsedOfType(text, "service_account"_L1, {"private_key"_L1}, "project_id"_L1);
}

std::optional<ParsedConfig> parseAuthorizedUser(QStringView text)
{
    return parsedOfType(text, "authorized_user"_L1, {"client_id"_L1, "client_secret"_L1, "refresh_token"_L1},
        "quota_project_id"_L1);
}

} // namespace quorell::VertexADCParser
