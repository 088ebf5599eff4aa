#pragma once

#include "base/time/Clock.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

// What a screen that waits for the Claude helper app needs of its launcher:
// where the helper is, starting it, and the bookkeeping of a launch the
// helper has not answered yet. Main thread only.
class ClaudeHelperLaunching
{
public:
    virtual ~ClaudeHelperLaunching() = default;

    // A launch was made less than a minute ago and the helper has not answered since.
    virtual bool isLaunchPending() const = 0;
    // Where the helper program is; none when it is not installed.
    virtual std::optional<QString> helperAppURL() const = 0;
    // Nothing in a development slot build or while a launch is pending.
    virtual void launch(const QString &helperApp) = 0;
    // When the most recent launch was made.
    virtual std::optional<Clock::Instant> launchedAt() const = 0;
    // The helper has answered a status request.
    virtual void markAnswered() = 0;
};

} // namespace quorell
