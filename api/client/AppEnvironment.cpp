/*
 * Turns the build's Info keys into the backend addresses that requests use. A name is parsed to an
 * environment, the environment picks an origin, and a usable override key takes that origin's
 * place before the API path is appended. Nothing is held between calls, so an answer depends on
 * the arguments alone.
 */
#include "api/client/AppEnvironment.h"

#include "base/text/Whitespace.h"
#include "platform/info/InfoDictionary.h"

namespace quorell {

namespace {

// The deployment's backend origin of an environment, from the build.
QString backendOrigin(AppEnvironment environment, const InfoDictionary &info)
{
    switch (environment) {
    case AppEnvironment::development:
        return info.value(InfoKey::developmentOrigin).value_or(QString());
    case AppEnvironment::staging:
        return info.value(InfoKey::stagingOrigin).value_or(QString());
    case AppEnvironment::production:
        break;
    }
    // A missing key gives an empty origin, which apiBaseURL then turns into a bare "/api/v1".
    return info.value(InfoKey::productionOrigin).value_or(QString());
}

QString trimmedSlashes(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u'/')
        ++begin;
    while (end > begin && text.at(end - 1) == u'/')
        --end;
    // Text of slashes only leaves begin equal to end, so the result is empty and the override
    // search moves on.
    return text.mid(begin, end - begin);
}

} // namespace

AppEnvironment currentAppEnvironment(const InfoDictionary &info)
{
    return parseAppEnvironment(info.value(InfoKey::appEnv));
}

AppEnvironment parseAppEnvironment(const std::optional<QString> &name)
{
    if (!name)
        return AppEnvironment::production;
    const QString word = text::trimWhitespaceAndNewlines(*name).toLower();
    if (word == QLatin1String("development"))
        return AppEnvironment::development;
    if (word == QLatin1String("staging"))
        return AppEnvironment::staging;
    return AppEnvironment::production;
}

std::optional<QString> apiBaseURLOverride(const InfoDictionary &info)
{
    for (const QLatin1String key : {InfoKey::quorellApiUrl, InfoKey::apiBaseUrl, InfoKey::apiUrl}) {
        const std::optional<QString> value = info.value(key);
        if (!value)
            continue;
        const QString trimmed = trimmedSlashes(text::trimWhitespaceAndNewlines(*value));
        if (trimmed.isEmpty() || trimmed.contains(QLatin1String("$(")))
            continue;
        return trimmed;
    }
    return std::nullopt;
}

QString backendHost(AppEnvironment environment, const InfoDictionary &info)
{
    // An override wins in every environment: with one set, development, staging and production
    // share one host.
    return apiBaseURLOverride(info).value_or(backendOrigin(environment, info));
}

QString apiBaseURL(AppEnvironment environment, const InfoDictionary &info)
{
    // Only an override has had its slashes trimmed. A build origin is joined as written, so it
    // must not end in a slash.
    return backendHost(environment, info) + QStringLiteral("/api/v1");
}

QString appEnvironmentName(AppEnvironment environment)
{
    switch (environment) {
    case AppEnvironment::development:
        return QStringLiteral("development");
    case AppEnvironment::staging:
        return QStringLiteral("staging");
    case AppEnvironment::production:
        break;
    }
    return QStringLiteral("production");
}

} // namespace quorell
