#pragma once

#include "viewmodels/assets/AssetSheetRequests.h"

#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class AppState;
class AssetFanoutCoordinator;
class ProviderReadinessStore;
class ThreadService;

// The form that sends one asset to two to five agents of its wyrle at once:
// the agents, the thread that shows the summary, instructions for all, and
// Send. The hand-off sheet hosts it for "Several Agents" and owns the
// coordinator, which outlives a switch to one agent and back. A complete
// send refreshes the affected threads, opens the summary thread and asks to
// be dismissed; anything less keeps the form open with the coordinator's
// message. Object names are the "asset-fanout-" identifiers.
class AssetFanoutSheet final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        ProviderReadinessStore &readiness;
        AnalyticsService &analytics;
        AppState &appState;
        AccessibilityAnnouncer &announcer;
        // The signed-in account's thread service for the refreshes after a
        // complete send; none once signed out.
        std::function<ThreadService *()> threads;
    };

    AssetFanoutSheet(AssetFanoutCoordinator &coordinator, AssetHandoffSheetRequest request, Services services,
        QWidget *parent = nullptr);
    ~AssetFanoutSheet() override;

    // The host's one/several picker and source card, shown first; the
    // picker is disabled while a send runs.
    void setLeadingSections(QWidget *choicePicker, QWidget *sourceSummary);

    // While true the host refuses to close.
    bool isSubmitting() const;
    // Stops a running send and settles its attempt from what the
    // coordinator recorded; the host calls it when its sheet has finished.
    void cancelSend();

Q_SIGNALS:
    void dismissRequested();
};

} // namespace quorell
