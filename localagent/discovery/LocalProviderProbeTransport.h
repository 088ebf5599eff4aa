#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

// The outcome of one probe request.
struct LocalProviderProbeResult
{
    enum class Kind {
        body,         // a 2xx answer whose body was read whole
        unauthorized, // 401 or 403
        noAnswer,     // anything else
    };

    Kind kind = Kind::noAnswer;
    QByteArray body{};

    static LocalProviderProbeResult answered(QByteArray bytes) { return {Kind::body, std::move(bytes)}; }
    static LocalProviderProbeResult refused() { return {Kind::unauthorized, {}}; }
    static LocalProviderProbeResult none() { return {}; }

    friend bool operator==(const LocalProviderProbeResult &, const LocalProviderProbeResult &) = default;
};

// Sends one GET of a local provider probe. Never throws: every failure,
// cancellation included, is noAnswer. Main thread only.
class LocalProviderProbeTransport
{
public:
    virtual ~LocalProviderProbeTransport() = default;

    // An empty or absent token sends no Authorization header.
    virtual QCoro::Task<LocalProviderProbeResult> fetch(QUrl url, std::optional<QString> bearerToken,
        CancellationToken token = {}) = 0;
};

} // namespace quorell
