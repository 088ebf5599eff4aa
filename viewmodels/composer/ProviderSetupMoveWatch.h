#pragma once

#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "viewmodels/composer/ProviderSetupCardModel.h"

#include <QtCore/QObject>

#include <chrono>

namespace quorell {

class Clock;
class ProviderReadinessStore;

// The provider setup card's logic: its inputs, the one piece of state it
// keeps (when the person chose to move the assistant to another account),
// its button actions and its answers to the readiness store's move evidence.
// The choice waits for the move to land, for every switch to end without
// one, or for the time limit, whichever comes first; only a landed move to
// the very account the action named sends the failed request again.
// Main thread only.
class ProviderSetupMoveWatch final : public QObject
{
    Q_OBJECT

public:
    // A move that has not landed by then is taken as failed, so the card
    // never waits for good (the move runs elsewhere and may never report).
    static constexpr std::chrono::minutes moveTimeLimit{2};

    ProviderSetupMoveWatch(ProviderReadinessStore &readiness, Clock &clock, QObject *parent = nullptr);

    void setInputs(ProviderSetupCardInputs inputs);
    const ProviderSetupCardInputs &inputs() const { return m_inputs; }
    std::optional<QDateTime> useTappedAt() const { return m_useTappedAt; }
    ProviderSetupCardState state() const;

    void performPrimaryAction();
    void performSecondaryAction();
    void tryAgain();
    // Asks the store for fresh accounts, as each showing of the card does.
    void refreshReadiness();
    void cancelRefresh();

    // What moved: the inputs, the move choice or the readiness store (any
    // of them may change the state).
    enum class Field { inputs, useTappedAt, readiness };

Q_SIGNALS:
    void changed(ProviderSetupMoveWatch::Field field);

private:
    void ombryMoveDidChange();
    void ombrySwitchesDidChange();
    void startTimeLimit(QDateTime tappedAt);
    QCoro::Task<void> expireTap(QDateTime tappedAt, CancellationToken token);
    void clearTap();

    FieldNotifier<ProviderSetupMoveWatch, Field> m_notifier{*this, &ProviderSetupMoveWatch::changed};
    ProviderReadinessStore &m_readiness;
    Clock &m_clock;
    ProviderSetupCardInputs m_inputs;
    std::optional<QDateTime> m_useTappedAt;
    TaskGroup m_tasks;
    TaskHandle m_timeLimit;
    TaskHandle m_refresh;
};

} // namespace quorell
