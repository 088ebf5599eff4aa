#pragma once

#include "base/async/TaskHandle.h"
#include "services/assets/appsend/AssetAppSendCoordinator.h"
#include "viewmodels/assets/AssetSheetRequests.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;

// The logic of the sheet that sends an asset to one connected app, over the
// coordinator it makes once for its whole life: what is enabled, the send
// with its analytics attempt, and the announcements of each new phase (the
// first one is not spoken). The load runs while the sheet shows; a send runs
// on after the sheet went, holding the coordinator, which then drops its
// result. Main thread only.
class AssetAppSendSheetModel final : public QObject
{
    Q_OBJECT

public:
    using Coordinator = AssetAppSendCoordinator;

    struct Services
    {
        std::function<std::shared_ptr<Coordinator>(const AssetAppSendSheetRequest &request)> makeCoordinator;
        AnalyticsService &analytics;
        AccessibilityAnnouncer &announcer;
    };

    AssetAppSendSheetModel(AssetAppSendSheetRequest request, Services services, QObject *parent = nullptr);
    ~AssetAppSendSheetModel() override;

    // --- what the sheet reads
    const AssetAppSendSheetRequest &request() const { return m_request; }
    const Coordinator &coordinator() const { return *m_coordinator; }
    AssetSendDestination destination() const { return m_request.destination; }
    bool isSending() const;
    bool isSendEnabled() const;
    bool isCancelEnabled() const { return !isSending(); }
    // Escape and the window's close button.
    bool canDismissInteractively() const { return !isSending(); }
    // Locked while a send runs and once a request went out, so a retry goes
    // where the first try went.
    bool arePickersEnabled() const;
    // The new copy's address, only when it is an http or https page.
    std::optional<QUrl> openableSentURL() const;

    // --- intents
    // The sheet came into view: the load starts unless it ran already.
    void shown();
    // The sheet went: the load stops, and a send still in flight changes nothing.
    void hidden();
    // "Try Again" of a failed load.
    void reload();
    void chooseParentPage(const std::optional<QString> &pageId);
    void chooseChannel(const std::optional<QString> &channelId);
    // "Send", "Post" or "Try Again".
    void send();

Q_SIGNALS:
    // Something the sheet reads changed.
    void changed();

private:
    static QCoro::Task<void> runSend(std::shared_ptr<Coordinator> coordinator, AnalyticsService &analytics,
        FeatureAttempt attempt);
    void startLoad();
    void phaseChanged();

    const AssetAppSendSheetRequest m_request;
    Services m_services;
    std::shared_ptr<Coordinator> m_coordinator;
    TaskHandle m_load;
    // Phases are spoken from the first showing on.
    bool m_announces{false};
};

} // namespace quorell
