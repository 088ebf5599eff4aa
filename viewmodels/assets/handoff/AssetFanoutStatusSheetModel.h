#pragma once

#include "base/async/TaskHandle.h"
#include "models/workspace/Role.h"
#include "services/assets/fanout/AssetFanoutStatusModel.h"
#include "viewmodels/assets/handoff/AssetFanoutStatusRequest.h"

#include <QtCore/QList>
#include <QtCore/QObject>

#include <chrono>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AppState;
class Clock;

// The logic of the "Agents' Status" sheet over the status model it owns: the
// reads every 5 seconds while the batch is starting or running (ended by a
// settled batch, a fan-out the backend no longer knows, or the sheet
// going), Refresh, the stops, opening an agent's thread and the spoken
// updates of each new reply and error. Stops already started reach the
// backend after the sheet went.
class AssetFanoutStatusSheetModel final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds pollInterval{5};

    struct Services
    {
        // What the status model reads and stops through.
        AssetFanoutStatusModel::Dependencies model;
        AppState &appState;
        AccessibilityAnnouncer &announcer;
        // The polling's sleeps.
        Clock &clock;
    };

    AssetFanoutStatusSheetModel(AssetFanoutStatusRequest request, QList<Role> roles, Services services,
        QObject *parent = nullptr);
    ~AssetFanoutStatusSheetModel() override;

    AssetFanoutStatusModel &status() const { return *m_status; }
    const AssetFanoutStatusRequest &request() const { return m_request; }
    const QList<Role> &roles() const { return m_roles; }
    bool isPolling() const { return !m_polling.isFinished(); }

    // A Stop button is offered for the agent.
    static bool canStop(const AssetsAPI::FanoutChild &agent);

    // The sheet is shown: reading starts over.
    void startPolling();
    // The sheet went.
    void stopPolling();
    void refresh();
    void stopAll();
    void stopAgent(const AssetsAPI::FanoutChild &agent);
    // Asks for the sheet's dismissal first, then opens the agent's thread.
    void openThread(const AssetsAPI::FanoutChild &agent);

Q_SIGNALS:
    void dismissRequested();

private:
    void announceReply();

    const AssetFanoutStatusRequest m_request;
    const QList<Role> m_roles;
    AppState &m_appState;
    AccessibilityAnnouncer &m_announcer;
    Clock &m_clock;
    AssetFanoutStatusModel *m_status;
    // The reply last announced.
    std::optional<AssetsAPI::FanoutResponse> m_announced;
    TaskHandle m_polling;
};

} // namespace quorell
