#pragma once

#include "base/async/TaskHandle.h"
#include "models/workspace/Role.h"
#include "services/appstate/AppState.h"
#include "viewmodels/assets/AssetSheetRequests.h"
#include "viewmodels/assets/handoff/AssetHandoffSheetPresentation.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class QUrl;

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class AssetHandoffCoordinator;
class ProviderReadinessStore;
struct AssetHandoffNavigationResult;

// The form that hands one asset to one agent of its wyrle, over the
// coordinator its sheet owns: the rows it shows, the edits it forwards, the
// send with its analytics attempt and navigation ticket, and the connect
// prompt when no AI connection can carry a send. The choices are never
// edited while a send runs, so a send's outcome is never thrown away by an
// edit the person made meanwhile.
class AssetHandoffSheetModel final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        AnalyticsService &analytics;
        AccessibilityAnnouncer &announcer;
        ProviderReadinessStore &readiness;
        // Moves the app state's navigation generation on and gives the
        // ticket a send's navigation must still hold.
        std::function<AppState::NotificationNavigation()> beginNavigation;
        // A link of the app's own scheme, to the app state's deep-link handling.
        std::function<void(const QUrl &url)> openDeepLink;
    };
    using Completion = std::function<void(const AssetHandoffNavigationResult &result,
        const AppState::NotificationNavigation &navigation)>;

    // A row of a picker; an empty id stands for no choice.
    struct Option
    {
        QString id;
        QString title;
        bool operator==(const Option &) const = default;
    };
    // What takes the destination's third row.
    enum class DestinationRow { newThreadTitle, threadPicker, noThreadCaption };

    AssetHandoffSheetModel(Services services, std::shared_ptr<AssetHandoffCoordinator> coordinator,
        AssetHandoffSheetRequest request, Completion onCompleted, QObject *parent = nullptr);
    // The load stops; a send runs on and its coordinator drops what no longer fits.
    ~AssetHandoffSheetModel() override;

    const AssetHandoffSheetRequest &request() const { return m_request; }
    const AssetHandoffSheetPresentation &presentation() const { return m_presentation; }
    const AssetHandoffCoordinator &coordinator() const { return *m_coordinator; }

    bool isLoading() const;
    bool isSubmitting() const;
    // The wyrle's agents the picker offers, whose faces it draws.
    const QList<Role> &roles() const;
    // The agents, after the placeholder row "Choose an agent".
    QList<Option> agentOptions() const;
    // The threads, after the placeholder row "Choose a thread".
    QList<Option> threadOptions() const;
    // Empty for none.
    QString selectedRoleId() const;
    QString selectedThreadId() const;
    DestinationRow destinationRow() const;
    bool createsNewDiscussion() const;
    const QString &newDiscussionTitle() const;
    const QString &instruction() const;
    const std::optional<QString> &errorMessage() const;
    bool agentSendsBlocked() const;
    bool canSend() const;
    bool canCancel() const { return !isSubmitting(); }

    // The form came into view: the coordinator takes the request's context
    // and loads (nothing for an asset without a wyrle); hidden ends the load.
    void shown();
    void hidden();

    void selectRole(const QString &roleId);
    void selectThread(const QString &threadId);
    void setCreatesNewDiscussion(bool createsNew);
    void setNewDiscussionTitle(const QString &title);
    void setInstruction(const QString &instruction);
    void send();
    // Opens the list of AIs to connect; the form stays.
    void connectProvider();

Q_SIGNALS:
    // Anything the form shows may have changed.
    void changed();
    // The agents, the threads or the choice among either moved.
    void pickersChanged();
    // The send was confirmed and handed on: the sheet closes.
    void completed();

private:
    static QCoro::Task<void> runSend(QPointer<AssetHandoffSheetModel> self,
        std::shared_ptr<AssetHandoffCoordinator> coordinator, AnalyticsService &analytics, FeatureAttempt attempt,
        AppState::NotificationNavigation navigation);
    void finishSend(const AssetHandoffNavigationResult &result, const AppState::NotificationNavigation &navigation);
    void readinessChanged();

    Services m_services;
    std::shared_ptr<AssetHandoffCoordinator> m_coordinator;
    const AssetHandoffSheetRequest m_request;
    const AssetHandoffSheetPresentation m_presentation;
    Completion m_onCompleted;
    TaskHandle m_load;
    bool m_wasBlocked = false;
};

} // namespace quorell
