#pragma once

#include "base/async/TaskHandle.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "viewmodels/assets/AssetSheetRequests.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class AppState;
class AssetFanoutCoordinator;
class ProviderReadinessStore;
class ThreadService;

// The logic of the fan-out form over the coordinator its host owns: when to
// load, what Send reads and whether it is on, the send with its analytics
// attempt and navigation ticket, the refreshes and the opening of the
// summary thread after a complete send, and the spoken updates. The send
// task outlives this model; it settles its attempt from what the
// coordinator recorded when cancelled.
class AssetFanoutSheetModel final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        ProviderReadinessStore &readiness;
        AnalyticsService &analytics;
        AppState &appState;
        AccessibilityAnnouncer &announcer;
        // The signed-in account's thread service; none once signed out.
        std::function<ThreadService *()> threads;
    };

    AssetFanoutSheetModel(AssetFanoutCoordinator &coordinator, AssetHandoffSheetRequest request, Services services,
        QObject *parent = nullptr);
    ~AssetFanoutSheetModel() override;

    // Null once the host released it.
    AssetFanoutCoordinator *coordinator() const;
    // The host still holds the coordinator: the form has something to show.
    bool hasCoordinator() const { return !m_coordinator.isNull(); }
    const AssetHandoffSheetRequest &request() const { return m_request; }

    bool agentSendsBlocked() const;
    // The coordinator's check, no conflicting earlier send, and an AI connection.
    bool canSend() const;
    bool isSubmitting() const;
    // What the coordinator holds; empty once the host released it.
    const QList<Role> &roles() const;
    const QList<Thread> &discussions() const;
    std::optional<QString> selectedThreadId() const;
    QString instruction() const;
    std::optional<QString> errorMessage() const;
    bool isLoading() const;
    bool hasUnfinishedEarlierSend() const;
    bool earlierSendConflicts() const;
    // Fewer agents than a fan-out needs.
    bool hasTooFewAgents() const;
    // A role can't be added because the limit is reached.
    bool isAtLimit(const QString &roleId) const;
    bool isChosen(const QString &roleId) const;
    QString selectionText() const;
    QString sendTitle() const;
    QString costText() const;

    // The form is shown: the coordinator takes the request's context and
    // loads (nothing for an asset outside any wyrle).
    void appear();
    // The form went: the load stops.
    void disappear();
    void toggleRole(const QString &roleId);
    // The empty value is no thread.
    void selectThread(const QString &threadId);
    void setInstruction(const QString &text);
    void sendAsNewRequest();
    // Opens the list of AIs to connect.
    void connectProvider();
    void send();
    // Stops a running send; its attempt is settled when it ends.
    void cancelSend();

Q_SIGNALS:
    // Something the form reads moved.
    void changed();
    // The agents, their choice, the load or the send moved.
    void agentsChanged();
    // The threads or the chosen one moved.
    void discussionsChanged();
    void dismissRequested();

private:
    QPointer<AssetFanoutCoordinator> m_coordinator;
    const AssetHandoffSheetRequest m_request;
    Services m_services;
    TaskHandle m_load;
    TaskHandle m_submit;
    bool m_shown = false;
};

} // namespace quorell
