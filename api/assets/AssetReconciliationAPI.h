#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;
struct AssetReconciliationResult;

// The two reconciliation actions the backend runs over the signed-in user's
// assets. Each is a POST without a body, with the ID token and the account
// key when it can be had (a write never goes without it), and is bound to
// the user it runs for.
namespace AssetsAPI {

// POST "/assets/actions/reseal-default-wyrle"; an AssetReconciliationResult.
APIRequestSpec resealDefaultWyrleAssetsSpec();
// POST "/assets/actions/reconcile-automation"; an AssetReconciliationResult.
APIRequestSpec reconcileAutomationAssetsSpec();

QCoro::Task<AssetReconciliationResult> resealDefaultWyrleAssets(QString userId, APIClient &client,
    CancellationToken token = {});
QCoro::Task<AssetReconciliationResult> reconcileAutomationAssets(QString userId, APIClient &client,
    CancellationToken token = {});

} // namespace AssetsAPI

} // namespace quorell
