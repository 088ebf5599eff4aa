#pragma once

#include "api/client/APIRequestSpec.h"
#include "api/client/EmptyResponse.h"
#include "base/async/Cancellation.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
struct ActivityResponse;

// The user's activity summary and marking a thread read.
namespace ActivityAPI {

// The mark-read reply: any JSON value, nothing read from it; under the
// strict mode an empty body still fails.
using MarkThreadReadResponse = EmptyResponse;

// GET "/activity", strict; the account key goes along when it can be had.
APIRequestSpec activitySpec();
// Sent for accountId only: another signed-in account refuses it.
QCoro::Task<ActivityResponse> fetchActivity(std::optional<QString> accountId, APIClient &client,
    CancellationToken token = {});

// POST "/threads/" + thread id + "/read" without the account key, strict;
// sent without a body and decoded as MarkThreadReadResponse.
APIRequestSpec markThreadReadSpec(const QString &threadId);
// Sent for accountId only.
QCoro::Task<void> markThreadRead(QString threadId, QString accountId, APIClient &client, CancellationToken token = {});

} // namespace ActivityAPI

} // namespace quorell
