#pragma once

#include "platform/identity/IdentityClient.h"

#include <QtCore/QUrl>

#include <optional>

namespace quorell {

class InfoDictionary;

// Where the identity service answers and what the app is registered as, from
// the Info keys. Requests go to this origin only: https, or plain http to a
// loopback host (the local fake service).
struct IdentityEndpoint
{
    QUrl origin;
    QString apiKey;
    IdentityAppConfiguration app;

    // Nothing without an API key or a usable origin (one that is not https or
    // loopback http, or that carries a path, query or user information).
    static std::optional<IdentityEndpoint> fromInfo(const InfoDictionary &info);
    static bool isAllowedOrigin(const QUrl &origin);

    // POST target of a REST method: "<origin>/v1/<method>?key=<API key>".
    QUrl methodUrl(QStringView method) const;
};

} // namespace quorell
