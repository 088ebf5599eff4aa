/*
 * Reads and writes the endpoint record under the same five keys: what fromJson requires, toJson
 * writes in every case, and what it treats as optional is written only when present, so a key
 * changed in one must change in the other.
 */
#include "localagent/hermes/HermesLocalRunEndpoint.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

HermesLocalRunEndpoint HermesLocalRunEndpoint::fromJson(const json::Reader &r)
{
    return HermesLocalRunEndpoint{
        .runId = r.required<QString>("runId"),
        .baseUrl = r.required<QString>("baseUrl"),
        .apiKey = r.optional<QString>("apiKey"),
        .headers = r.required<QMap<QString, QString>>("headers"),
        .sessionId = r.optional<QString>("sessionId"),
    };
}

QJsonObject HermesLocalRunEndpoint::toJson() const
{
    json::Writer w;
    w.always("runId", runId);
    w.always("baseUrl", baseUrl);
    w.whenPresent("apiKey", apiKey);
    w.always("headers", headers);
    w.whenPresent("sessionId", sessionId);
    return w.object();
}

} // namespace quorell
