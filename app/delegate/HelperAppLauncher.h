#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QtGlobal>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

// The Claude helper app that ships with the program, as the application
// delegate drives it: launched once launch has finished, asked to quit
// before the program does. Main thread only.
class HelperAppLauncher
{
public:
    virtual ~HelperAppLauncher() = default;

    // The process id of the helper this process launched, or none.
    virtual std::optional<qint64> launchedPid() const = 0;
    // Launches the helper unless a development slot is set, it is not
    // installed or one already answers; logs which.
    virtual QCoro::Task<void> launchIfNeeded() = 0;
    // Asks the helper to quit when it is still the one this process
    // launched, and logs the outcome. The token ends the request.
    virtual QCoro::Task<void> quitIfLaunched(CancellationToken token) = 0;
};

} // namespace quorell
