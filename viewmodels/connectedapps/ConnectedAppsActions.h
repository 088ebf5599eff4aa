#pragma once

#include "viewmodels/connectedapps/ConnectedAppSignIn.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

struct ConnectedApp;

// The two backend operations the connected apps pane hands down to its
// rows and pages, which start sign-ins and disconnects only through them.

// Starts a sign-in of one app, bound by the pane: renewing the expected
// account when given, with a personal access token when asked. What the
// user still has to see, if anything.
using ConnectedAppStartSignIn = std::function<QCoro::Task<std::optional<ConnectedAppSignInProblem>>(
    std::optional<QString> expectedAccountId, bool useToken)>;

// Disconnects the account and finishes the attempt, when given, with the
// outcome; whether it was disconnected.
using ConnectedAppDisconnect =
    std::function<QCoro::Task<bool>(ConnectedApp account, std::optional<FeatureAttempt> attempt)>;

} // namespace quorell
