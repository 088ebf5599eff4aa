/*
 * Runs a sign-in start for one control and turns its answer into a stored problem and a short
 * flash of the result. The phase doubles as the lock: run() refuses until the flash has brought it
 * back to idle.
 */
#include "viewmodels/connectedapps/ConnectedAppSignInFlow.h"

#include "base/async/GuardedAwait.h"
#include "base/async/TaskHandle.h"
#include "base/time/Clock.h"

#include <QtCore/QPointer>

namespace quorell {

ConnectedAppSignInFlow::ConnectedAppSignInFlow(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

ConnectedAppSignInFlow::~ConnectedAppSignInFlow()
{
    m_lifetime.cancel();
}

void ConnectedAppSignInFlow::setProblem(std::optional<ConnectedAppSignInProblem> problem)
{
    m_notifier.assign(m_problem, std::move(problem), Field::problem);
}

void ConnectedAppSignInFlow::setPhase(ActionPhase phase)
{
    m_notifier.assign(m_phase, phase, Field::phase);
}

void ConnectedAppSignInFlow::run(Start start)
{
    // The check is here and not in perform(), so a caller that awaits perform() directly has to
    // see to it that no run is under way.
    if (m_phase != ActionPhase::idle)
        return;
    startTaskNow([this, start = std::move(start)](CancellationToken) { return perform(start); });
}

QCoro::Task<void> ConnectedAppSignInFlow::perform(Start start)
{
    QPointer<ConnectedAppSignInFlow> self(this);
    setPhase(ActionPhase::working);
    QCoro::Task<std::optional<ConnectedAppSignInProblem>> started = start();
    const std::optional<ConnectedAppSignInProblem> problem = co_await guarded(self, std::move(started));
    setProblem(problem);
    // needsToken counts as success because the start did its part and the token sheet comes next;
    // couldNotStart is what flashes failed.
    const bool succeeded = !problem || problem->needsToken();
    // The flash spans a wait, during which the flow may be destroyed, so both accessors go through
    // the guarded pointer and not through this.
    Binding<ActionPhase> phase{
        .get = [self] { return self ? self->m_phase : ActionPhase::idle; },
        .set =
            [self](const ActionPhase &value) {
                if (self)
                    self->setPhase(value);
            },
    };
    CancellationToken token = m_lifetime.token();
    co_await flashActionPhase(std::move(phase), succeeded ? ActionPhase::succeeded : ActionPhase::failed, m_clock,
        std::move(token));
}

} // namespace quorell
