#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "services/appstate/AppState.h"
#include "viewmodels/thread/EnhancedChatScrolling.h"

#include <QCoro/QCoroTask>

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class ChatViewModel;
class Clock;
struct Role;
struct SystemStatusCardViewModel;

// Brings one turn of the thread into view, centred: it restores the turn from
// the server, refreshes the timeline and looks for the turn's row. A hand-off
// row asks once (openTurn); a pending hand-off navigation of the app state for
// this thread is followed in a task keyed by handoffNavigationKey, looking up
// to three times, half a second apart, and is cleared at its end. Main thread
// only.
class EnhancedChatJumpToTurn final : public QObject
{
    Q_OBJECT

public:
    // What the part reads of the screen and the app.
    struct Dependencies
    {
        // The identity-service user whose content the screen is; empty when
        // nobody is signed in. The screen goes with that account.
        QString accountId;
        // Restores the turn of this thread from its state snapshot
        // (ChatStreamingManager::rehydrateTurnFromState with the screen's
        // manager): turn id, expected account uid, agent id, agents. Absorbs
        // its own failures.
        std::function<QCoro::Task<void>(QString turnId, QString expectedUserId, std::optional<QString> agentId,
            QList<Role> agents)>
            restoreTurn;
        // The wyrle's agents, without forcing a refresh; throws when it fails.
        std::function<QCoro::Task<QList<Role>>(QString wyrleId)> loadRoles;
        // The screen's local stream status cards, as the timeline shows them.
        std::function<QList<SystemStatusCardViewModel>()> localStreamStatuses;
        std::function<std::optional<AssetHandoffNavigationIntent>()> pendingHandoffNavigation;
        // AppState::consumePendingHandoffNavigation(thread id, turn id).
        std::function<std::optional<AssetHandoffNavigationIntent>(QString threadId, QString turnId)>
            consumePendingHandoffNavigation;
    };

    static constexpr std::chrono::milliseconds lookInterval{500};
    static constexpr int maximumLooks = 3;

    EnhancedChatJumpToTurn(ChatViewModel &chat, Dependencies dependencies, Clock &clock, QObject *parent = nullptr);

    // threadId ":" turnId of a pending navigation into this thread, else
    // "none:" and the thread id.
    static QString handoffNavigationKey(const QString &threadId,
        const std::optional<AssetHandoffNavigationIntent> &pending);
    QString handoffNavigationKey() const;

    // A hand-off row's request; each call starts a task of its own.
    void openTurn(const QString &turnId);
    // Call when the app state's pending hand-off navigation may have changed
    // (and once when the timeline shows): a new key cancels the running task
    // and starts one for the new key.
    void followHandoffNavigation();

Q_SIGNALS:
    // Always with the centre anchor.
    void scrollRequested(const quorell::ScrollTarget &target);

private:
    QCoro::Task<void> runOpenTurn(QString turnId);
    QCoro::Task<void> runHandoffNavigation(CancellationToken token);
    QCoro::Task<void> openHandoffDestination(AssetHandoffNavigationIntent intent, CancellationToken token);
    QCoro::Task<void> refreshTimeline();
    std::optional<QString> locate(const QString &turnId) const;
    std::optional<Role> matchingRole(const QList<Role> &roles, const QString &roleId) const;
    bool isStillCurrent(const AssetHandoffNavigationIntent &intent) const;

    ChatViewModel &m_chat;
    Dependencies m_dependencies;
    Clock &m_clock;
    TaskGroup m_tasks;
    TaskHandle m_navigation;
    std::optional<QString> m_navigationKey;
};

} // namespace quorell
