#pragma once

#include "base/async/Cancellation.h"
#include "localagent/discovery/DetectedLocalProvider.h"
#include "localagent/discovery/LocalGatewayCredentialSource.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace quorell {

class LocalProviderProbeTransport;
struct LocalGatewayFiles;

// An address the user typed for a model server.
struct LocalServerAddress
{
    QString scheme{}; // "http" or "https"
    QString host{};   // never empty; an IPv6 address without brackets
    int port = 0;     // 1 to 65535

    friend bool operator==(const LocalServerAddress &, const LocalServerAddress &) = default;
};

// Finds the model servers and agent runtimes listening on this computer's
// loopback interface: every endpoint of its table at once, each asked for
// its OpenAI-style model list, with the key an agent runtime keeps in its
// own files when the user granted them. Also probes an address the user
// typed. Keeps nothing: every call probes and reads afresh. Main thread
// only; a call in flight needs the transport, not this object.
class LocalProviderDiscoveryService
{
public:
    struct KnownEndpoint
    {
        // Probed on 127.0.0.1 unless the credential source names another.
        int port = 0;
        QString provider{};
        QString displayName{};
        QString path{};
        std::shared_ptr<const LocalGatewayCredentialSource> credentialSource{};

        // The credential source is not compared.
        friend bool operator==(const KnownEndpoint &a, const KnownEndpoint &b)
        {
            return a.port == b.port && a.provider == b.provider && a.displayName == b.displayName && a.path == b.path;
        }
    };

    // The transport must outlive every call.
    LocalProviderDiscoveryService(LocalProviderProbeTransport &transport, QList<KnownEndpoint> endpoints)
        : m_transport(transport)
        , m_endpoints(std::move(endpoints))
    {
    }

    // OpenClaw (18789), Hermes (8642), LM Studio (1234) and Ollama (11434),
    // the first two with their credential sources over files. portOverrides
    // ("1234=50123,11434=50124") moves a row from its port to another: how a
    // development run points the table at a model server of its own;
    // entries that do not read as two ports are ignored.
    static QList<KnownEndpoint> defaultEndpoints(const LocalGatewayFiles &files, QStringView portOverrides = {});

    const QList<KnownEndpoint> &endpoints() const { return m_endpoints; }

    // The detections of the endpoints that answered, ascending by port. An
    // endpoint where a running command of the shell tool may listen
    // (LocalAgentShellListeners.h) is not probed: neither its key nor, once
    // added, the person's prompts go to what may be a command's bait.
    QCoro::Task<QList<DetectedLocalProvider>> discover(CancellationToken token = {}) const;
    // The detection of a typed address, probed without a key; nothing when
    // it does not answer.
    QCoro::Task<std::optional<DetectedLocalProvider>> probeAddress(LocalServerAddress address, QString provider,
        QString displayName, CancellationToken token = {}) const;
    // The provider of the first endpoint on that port.
    std::optional<QString> provider(int port) const;

    // "8642", "http://host:port/…", "https://[::1]:8443", "fe80::1:8080":
    // the scheme defaults to http, a bare port means 127.0.0.1, a port is
    // required; nothing for anything else.
    static std::optional<LocalServerAddress> parseAddress(QStringView text);
    // "[host]:port" for an IPv6 host, else "host:port".
    static QString hostPort(const QString &host, int port);

private:
    LocalProviderProbeTransport &m_transport;
    QList<KnownEndpoint> m_endpoints;
};

} // namespace quorell
