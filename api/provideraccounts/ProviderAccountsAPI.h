#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;
struct ProviderInitializationStatus;

// The user's AI connections (provider accounts) on the backend. Every
// request requires auth and carries no extra headers; ids go into paths as
// one encoded segment each (an id that cannot throws invalidPathSegment).
namespace ProviderAccountsAPI {

// "/provider-accounts/" and the encoded account id.
QString accountPath(const QString &accountId);

// GET account path + "/initialization", strict, replying
// ProviderInitializationStatus; its callers send it without a body.
APIRequestSpec initializationStatus(const QString &accountId);

// POST account path + "/initialize" with no body; the account key goes along
// when it can be had.
APIRequestSpec initializeAccountSpec(const QString &accountId);
QCoro::Task<ProviderInitializationStatus> initializeAccount(QString accountId, APIClient &client,
    CancellationToken token = {});

} // namespace ProviderAccountsAPI

} // namespace quorell
