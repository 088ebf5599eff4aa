#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

class InfoDictionary;

// The default backend URLs whose origins name the shared key item labels.
struct DefaultBackendURLs
{
    QString production;
    QString development;
    QString staging;
};

// Lower-cased scheme and host, with ":port" unless it is the scheme's default
// ("https" 443, "http" 80); nothing without a scheme or a host.
std::optional<QString> backendOrigin(const QString &urlText);

// projectId + "." + "production", "dev-staging" (development and staging share
// one key item) or the API origin itself; nothing when the API URL has no origin.
std::optional<QString> keyItemScope(const QString &projectId, const QString &apiBaseUrl,
    const DefaultBackendURLs &defaults);
// The same for this build: the API base URL (its override, else the current
// environment's backend) against the build's three default backends.
std::optional<QString> keyItemScope(const QString &projectId, const InfoDictionary &info);

} // namespace quorell
