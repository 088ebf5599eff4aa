/*
 * Builds an API client that acts as a fixed signed-in user against one backend. The base URL
 * passed in is kept by the info object, which answers the client's key lookups. Settings go to a
 * temporary folder of the instance's own, and the sign-in callbacks return constants without
 * waiting on anything.
 */
#pragma once

#include "api/client/APIClient.h"
#include "api/client/InstallationId.h"
#include "api/client/ServerClock.h"
#include "base/time/Clock.h"
#include "platform/defaults/SettingsUserDefaults.h"
#include "platform/info/InfoDictionary.h"
#include "platform/net/HTTPTransport.h"

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>

#include <exception>
#include <optional>

namespace quorell::bench {

// Info keys that point the client at one backend.
class BackendInfo final : public InfoDictionary
{
public:
    explicit BackendInfo(const QUrl &baseUrl)
        : m_baseUrl(baseUrl.toString())
    {
    }

    std::optional<QString> value(const QString &key) const override
    {
        // Every key but the API URL reads as absent, not as an empty string.
        return key == InfoKey::quorellApiUrl ? std::optional(m_baseUrl) : std::nullopt;
    }
    QString version() const override { return QStringLiteral("0.1.0"); }
    QString buildNumber() const override { return QStringLiteral("1"); }

private:
    QString m_baseUrl;
};

// A client with a signed-in user ("uid-bench") whose token and key are at
// hand at once.
struct SignedInClient
{
    explicit SignedInClient(const QUrl &baseUrl)
        : info(baseUrl)
    {
    }

    BackendInfo info;
    // Must stay above the settings, whose file path comes from it; destruction runs in reverse, so
    // the folder is removed after they are gone.
    QTemporaryDir folder;
    SettingsUserDefaults defaults{folder.filePath(QStringLiteral("defaults.ini"))};
    InstallationId installationId{defaults};
    net::HTTPTransport transport;
    SystemClock clock;
    ServerClock serverClock;
    // Stays last: its initializer uses the members above, which must be constructed before it and
    // outlive it.
    APIClient client{{
        .transport = transport,
        .clock = clock,
        .serverClock = serverClock,
        .info = info,
        .installationId = installationId,
        .currentFirebaseUserID = [] { return std::optional<QString>(QStringLiteral("uid-bench")); },
        .idToken = [](QString) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("id-token"); },
        .userKeyBase64 = [](std::optional<QString>) -> QCoro::Task<QString> {
            co_return QStringLiteral("a2V5LWJ5dGVzLWtleS1ieXRlcy1rZXktYnl0ZXMtMzI=");
        },
        .isFirebaseUserChanged = [](const std::exception_ptr &) { return false; },
    }};
};

} // namespace quorell::bench
