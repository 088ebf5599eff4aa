#include "viewmodels/common/ActionPhase.h"

#include "base/async/Cancelled.h"
#include "base/time/Clock.h"

#include <chrono>

namespace quorell {

QString accessibilityValue(ActionPhase phase)
{
    switch (phase) {
    case ActionPhase::idle:
        return {};
    case ActionPhase::working:
        return QStringLiteral("Working");
    case ActionPhase::succeeded:
        return QStringLiteral("Done");
    case ActionPhase::failed:
        return QStringLiteral("Failed");
    }
    return {};
}

QCoro::Task<void> flashActionPhase(Binding<ActionPhase> phase, ActionPhase shown, Clock &clock, CancellationToken token)
{
    phase.set(shown);
    try {
        co_await clock.sleep(std::chrono::seconds(2), token);
    } catch (const Cancelled &) {
        // The view went away or moved on: take the phase down now.
    }
    if (phase.get() == shown)
        phase.set(ActionPhase::idle);
}

} // namespace quorell
