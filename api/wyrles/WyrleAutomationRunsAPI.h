#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;
struct AutomationRun;

// GET "/wyrles/{id}/automation-runs?since=" with since in UTC, milliseconds
// and "Z": the runs of the wyrle's automations since then, strict array.
// Signed in, the account key sent when it can be had; the id goes in as one
// encoded segment.
APIRequestSpec automationRunsSpec(const QString &wyrleId, const QDateTime &since);
// Sent only while expectedUserId is signed in.
QCoro::Task<QList<AutomationRun>> fetchAutomationRuns(QString wyrleId, QDateTime since, QString expectedUserId,
    APIClient &client, CancellationToken token = {});

} // namespace quorell
