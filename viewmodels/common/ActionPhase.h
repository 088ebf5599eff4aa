#pragma once

#include "base/async/Cancellation.h"
#include "viewmodels/common/Binding.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class Clock;

// Where an action that takes a moment and can fail stands; the button that
// starts it shows the phase in place of its label.
enum class ActionPhase { idle, working, succeeded, failed };

// What accessibility reads as the phase's value: empty, "Working", "Done" or
// "Failed".
QString accessibilityValue(ActionPhase phase);

// Shows a finished phase for two seconds of continuous time, then returns to
// idle unless something set another phase meanwhile. A cancelled pause ends
// at once and resets the same way. Main thread only; never throws.
QCoro::Task<void> flashActionPhase(Binding<ActionPhase> phase, ActionPhase shown, Clock &clock,
    CancellationToken token = {});

} // namespace quorell
