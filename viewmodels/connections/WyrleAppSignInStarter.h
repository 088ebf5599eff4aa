#pragma once

#include "viewmodels/connectedapps/ConnectedAppSignIn.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

// Starts a sign-in to one app for one wyrle: the account to renew (none for
// any account) and whether a personal access token is used; none once the
// sign-in started.
using WyrleAppSignInStarter = std::function<QCoro::Task<std::optional<ConnectedAppSignInProblem>>(
    std::optional<QString> expectedAccountId, bool useToken)>;

} // namespace quorell
