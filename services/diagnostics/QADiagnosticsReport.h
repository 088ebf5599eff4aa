#pragma once

#include "api/client/AppEnvironment.h"
#include "base/ref/OptionalRef.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class QAObservationLog;

// What the "Copy QA Diagnostics" command knows when it is chosen.
struct QADiagnosticsInput
{
    QDateTime copiedAt{};
    std::optional<QString> appVersion{};
    std::optional<QString> build{};
    std::optional<QString> sourceSha{};
    AppEnvironment environment = AppEnvironment::production;
    QString apiBaseUrl{};
    // The thread on screen and the agent of its record.
    std::optional<QString> threadId{};
    std::optional<QString> fallbackAgentId{};
    // That thread's observation log, when one was kept.
    OptionalRef<const QAObservationLog> log{};
};

// The plain-text report a tester pastes into a problem report: the build,
// the backend's origin, the thread, and the turn as the client observed it.
// Times are UTC with milliseconds, from the device clock. Lines end in
// "\n" except the last.
QString qaDiagnosticsReport(const QADiagnosticsInput &input);

// scheme://host[:port] of a URL text; absent when it has no scheme or host.
std::optional<QString> apiOrigin(const QString &url);

} // namespace quorell
