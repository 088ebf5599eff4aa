#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

// One local model server or agent runtime that answered a probe, as the
// connection views offer it.
struct DetectedLocalProvider
{
    // The provider id, "-" and the port for a discovered endpoint; a typed
    // address off 127.0.0.1 or over https adds its scheme and host.
    QString id{};
    // "openclaw", "hermes", "openai_compatible", or the caller's.
    QString provider{};
    QString displayName{};
    // Scheme, host and port, no path.
    QString baseURL{};
    // "ws://127.0.0.1:" + port for an OpenClaw gateway only.
    std::optional<QString> gatewayURL{};
    int port = 0;
    // In the server's order; empty when none could be read.
    QStringList models{};
    // The key from the runtime's own files that the server accepted. A
    // secret: held in memory only, never logged.
    std::optional<QString> apiKey{};
    // Refused with 401 or 403 and no key of ours was accepted.
    bool requiresManualKey = false;
    // The endpoint's key can be read from its files once the user grants them.
    bool supportsLocalCredentialGrant = false;

    friend bool operator==(const DetectedLocalProvider &, const DetectedLocalProvider &) = default;

    // The detection to offer for a provider: of those of that provider, the
    // lowest port that needs no key typed in, else the lowest port.
    static std::optional<DetectedLocalProvider> preferred(const QString &provider,
        const QList<DetectedLocalProvider> &detections);
};

} // namespace quorell
