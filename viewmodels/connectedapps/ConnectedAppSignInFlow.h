#pragma once

#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "viewmodels/common/ActionPhase.h"
#include "viewmodels/connectedapps/ConnectedAppSignIn.h"

#include <QtCore/QObject>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class Clock;

// One control's sign-in: its phase and the problem it presents. A run sets
// the phase working, stores what the start answers (none clears the
// problem), counts none and needsToken as success, and flashes the result
// for two seconds. Each row, accounts page and account detail keeps its own.
class ConnectedAppSignInFlow final : public QObject
{
    Q_OBJECT

public:
    using Start = std::function<QCoro::Task<std::optional<ConnectedAppSignInProblem>>()>;

    enum class Field { phase, problem };
    Q_ENUM(Field)

    explicit ConnectedAppSignInFlow(Clock &clock, QObject *parent = nullptr);
    // Cuts a running flash short.
    ~ConnectedAppSignInFlow() override;

    ActionPhase phase() const { return m_phase; }
    const std::optional<ConnectedAppSignInProblem> &problem() const { return m_problem; }
    // The presenter clears the problem when its alert or sheet closes.
    void setProblem(std::optional<ConnectedAppSignInProblem> problem);

    // Starts a run in a task of its own; refused while the phase is not idle.
    void run(Start start);
    QCoro::Task<void> perform(Start start);

Q_SIGNALS:
    void changed(ConnectedAppSignInFlow::Field field);

private:
    void setPhase(ActionPhase phase);

    Clock &m_clock;
    CancellationSource m_lifetime;
    ActionPhase m_phase = ActionPhase::idle;
    std::optional<ConnectedAppSignInProblem> m_problem;
    FieldNotifier<ConnectedAppSignInFlow, Field> m_notifier{*this, &ConnectedAppSignInFlow::changed};
};

} // namespace quorell
