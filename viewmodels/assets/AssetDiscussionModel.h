#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetAction.h"
#include "models/assets/AssetAvailability.h"
#include "models/assets/AssetSendDestination.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/analytics/AttemptVocabulary.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;
class AssetAvailabilityResolving;
class AssetLibraryLoading;
class WyrleSendApps;
struct WyrleConnectedApps;

// The asset a thread's timeline card talks about: loaded with whether it
// opens here, changed in status, and the send apps of its wyrle made ready.
// Only the newest load or status change writes the asset; a status change
// goes on when the model goes, writing nothing then.
class AssetDiscussionModel final : public QObject
{
    Q_OBJECT

public:
    // One asset from the backend (the asset endpoint, with the account key).
    using FetchAsset = std::function<QCoro::Task<Asset>(QString assetId, CancellationToken token)>;

    struct Dependencies
    {
        FetchAsset fetchAsset;
        AssetAvailabilityResolving &availability;
        AssetLibraryLoading &library;
        WyrleSendApps &sendApps;
        AnalyticsService &analytics;
    };

    static const QString loadFailedText;
    static const QString updateFailedText;

    explicit AssetDiscussionModel(Dependencies dependencies, QObject *parent = nullptr);
    ~AssetDiscussionModel() override;

    const std::optional<Asset> &asset() const { return m_asset; }
    const AssetAvailability &availability() const { return m_availability; }
    bool isBusy() const { return m_isBusy; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

    // Loads the asset now, in place of a running load; cancelLoad ends it.
    void load(const QString &assetId);
    void cancelLoad();
    // Proposes, approves, sends back, archives or unarchives, after this call.
    void changeStatus(const AssetAction &action, const Asset &asset);
    // The wyrle's send apps, loaded once per wyrle asked for.
    void loadSendApps(const QString &wyrleId);
    const std::optional<QString> &sendAppsWyrle() const { return m_sendAppsWyrle; }
    // None until the wyrle's send apps were loaded.
    std::optional<WyrleConnectedApps> connectedAppsForWyrle(const std::optional<QString> &wyrleId) const;
    std::optional<WyrleConnectedApps> connectedAppsForAsset(const Asset &asset) const;

    // The card starts a send to destination from the timeline: "Export As…"
    // is an export, every other destination a send.
    FeatureAttempt startSendAttempt(AssetSendDestination destination);
    // A started attempt ends before or without its sheet.
    void finishAttempt(const FeatureAttempt &attempt, FeatureAttemptOutcome outcome,
        std::optional<AnalyticsFailureCategory> failureCategory);

    // sendApps: the send apps of some wyrle were loaded again.
    enum class Field { asset, availability, isBusy, errorMessage, sendApps };

Q_SIGNALS:
    void changed(AssetDiscussionModel::Field field);

private:
    QCoro::Task<void> loadAsset(QString assetId, quint64 generation, CancellationToken token);
    static QCoro::Task<void> changeStatusTask(QPointer<AssetDiscussionModel> self, AssetAction action, Asset asset);
    QCoro::Task<void> performStatusAction(AssetAction action, Asset asset);

    FieldNotifier<AssetDiscussionModel, Field> m_notifier{*this, &AssetDiscussionModel::changed};
    Dependencies m_deps;
    std::optional<Asset> m_asset;
    AssetAvailability m_availability;
    bool m_isBusy{false};
    std::optional<QString> m_errorMessage;
    // Moved by every load and every status change: only the newest writes the asset.
    quint64 m_generation{0};
    std::optional<QString> m_sendAppsWyrle;
    TaskHandle m_load;
    TaskGroup m_tasks;
};

} // namespace quorell
