/*
 * Turns a project id and an API base URL into a scope string, by reducing URLs to comparable
 * origins and replacing those of known backends with fixed labels.
 */
#include "services/encryption/KeyItemScope.h"

#include "api/client/AppEnvironment.h"
#include "platform/info/InfoDictionary.h"

#include <QtCore/QUrl>

namespace quorell {

std::optional<QString> backendOrigin(const QString &urlText)
{
    // StrictMode rejects malformed text instead of repairing it, so such a URL yields no origin.
    const QUrl url(urlText, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    const QString origin = scheme + QStringLiteral("://") + url.host().toLower();
    const int port = url.port();
    // For https, port 443 is dropped and 8443 kept; a scheme other than these two keeps any
    // explicit port.
    const int defaultPort = scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1;
    if (port < 0 || port == defaultPort)
        return origin;
    return origin + u':' + QString::number(port);
}

std::optional<QString> keyItemScope(const QString &projectId, const QString &apiBaseUrl,
    const DefaultBackendURLs &defaults)
{
    const std::optional<QString> origin = backendOrigin(apiBaseUrl);
    if (!origin)
        return std::nullopt;
    QString label = *origin;
    // origin is known to be set here, so a default URL that yields no origin cannot match it.
    if (origin == backendOrigin(defaults.production))
        label = QStringLiteral("production");
    else if (origin == backendOrigin(defaults.development) || origin == backendOrigin(defaults.staging))
        label = QStringLiteral("dev-staging");
    return projectId + u'.' + label;
}

std::optional<QString> keyItemScope(const QString &projectId, const InfoDictionary &info)
{
    const DefaultBackendURLs defaults{
        .production = info.value(InfoKey::productionOrigin).value_or(QString()),
        .development = info.value(InfoKey::developmentOrigin).value_or(QString()),
        .staging = info.value(InfoKey::stagingOrigin).value_or(QString()),
    };
    return keyItemScope(projectId, apiBaseURL(currentAppEnvironment(info), info), defaults);
}

} // namespace quorell
