#pragma once

#include "base/async/Cancellation.h"
#include "localagent/runtimes/RuntimeRequestFrame.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace quorell {

namespace net {
class HTTPTransport;
}

// "provider.probe_models": whether an OpenAI-style model server answers
// this computer, and which models it offers ("GET" …/v1/models, 10 s, at
// most 512 KiB of the reply read). Any reply, and no reply at all, is a
// finding reported in a success result; only a refused endpoint is an
// error. A cancelled call answers nothing. Main thread only; keeps nothing,
// and a call in flight needs nothing of this object.
class ProviderModelProbe
{
public:
    struct Dependencies
    {
        net::HTTPTransport &transport;
        RuntimeRequestFrame::ResultSender sendToolResult;
    };

    static constexpr std::chrono::milliseconds requestTimeout{std::chrono::seconds(10)};
    static constexpr qsizetype bodyLimit = 524288;
    static constexpr qsizetype bodyExcerptBytes = 200;
    static constexpr qsizetype longestModelIdScalars = 240;

    explicit ProviderModelProbe(Dependencies dependencies)
        : m_deps(std::move(dependencies))
    {
    }

    QCoro::Task<bool> probeProviderModels(QString requestId, QString baseUrl, std::optional<QString> apiKey,
        RuntimeRequestFrame::Headers headers, CancellationToken token = {});

    // What a reply said: {"outcome": "http", "http_status", "body" (its first
    // 200 bytes as UTF-8, "" when they are not), "catalog_status"
    // ("oversized", "malformed", "empty" or "ok"), "models" (the ids kept,
    // with "empty" and "ok")}.
    static QJsonObject providerProbeResponse(const QByteArray &body, int status, bool oversized);

private:
    Dependencies m_deps;
};

} // namespace quorell
