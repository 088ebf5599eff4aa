#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

namespace quorell::json {
class Reader;
}

namespace quorell {

// Where one relayed Hermes run lives: what every request about it needs. It
// is kept, by turn id, in the secret store's record of local runs, so that
// the relay picks the run up again after a relaunch; it holds the server's
// key and may hold credentials among the headers, so it is kept nowhere else
// and never logged.
struct HermesLocalRunEndpoint
{
    // A valid Hermes run id.
    QString runId{};
    // The server's base URL, as the tool call gave it.
    QString baseUrl{};
    // The bearer key for the server.
    std::optional<QString> apiKey{};
    // Extra request headers.
    QMap<QString, QString> headers{};
    // The Hermes session, expected as UUID text.
    std::optional<QString> sessionId{};

    // "runId", "baseUrl" and "headers" required; "apiKey" and "sessionId"
    // optional and left out when absent.
    static HermesLocalRunEndpoint fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    friend bool operator==(const HermesLocalRunEndpoint &, const HermesLocalRunEndpoint &) = default;
};

// The records of local runs, by turn id.
using HermesLocalRunEndpoints = QMap<QString, HermesLocalRunEndpoint>;

} // namespace quorell
