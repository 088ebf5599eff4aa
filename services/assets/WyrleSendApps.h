#pragma once

#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/WyrleAppBinding.h"

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class APIClient;
class NotificationBus;
struct Asset;
struct Wyrle;

// The connected apps of each wyrle, loaded on demand and kept for one
// identity user: the asset screens read it to decide where an asset can be
// sent. A reply is kept only when it is the newest load of its wyrle and the
// user is still the same; a failed load keeps what was there and says
// nothing. Changes of connected apps anywhere reload what it holds.
class WyrleSendApps final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // The wyrle's connected apps; may fail.
        std::function<QCoro::Task<WyrleConnectedApps>(QString wyrleId)> load;
        // The identity user signed in now, or nothing.
        std::function<std::optional<QString>()> currentFirebaseUserID;
        // The workspace store's wyrles, in its order: an asset without a wyrle
        // belongs to the default one.
        std::function<QList<Wyrle>()> wyrles;
        NotificationBus &bus;
    };

    explicit WyrleSendApps(Dependencies dependencies, QObject *parent = nullptr);

    // The live loader: GET the wyrle's connected apps through client.
    static std::function<QCoro::Task<WyrleConnectedApps>(QString)> liveLoader(APIClient &client);

    const QMap<QString, WyrleConnectedApps> &byWyrle() const { return m_byWyrle; }
    const std::optional<QString> &firebaseUserID() const { return m_firebaseUserID; }
    // The token of the newest load in flight per wyrle.
    const QMap<QString, QUuid> &loads() const { return m_loads; }

    // Never fails.
    QCoro::Task<void> load(std::optional<QString> wyrleId);
    // Loads only when nothing is cached and no load is in flight.
    QCoro::Task<void> ensureLoaded(std::optional<QString> wyrleId);

    // None unless the cache belongs to the user signed in now.
    std::optional<WyrleConnectedApps> connectedAppsForWyrle(const std::optional<QString> &wyrleId) const;
    // The same for the asset's resolved wyrle.
    std::optional<WyrleConnectedApps> connectedAppsForAsset(const Asset &asset) const;

    // At sign-out or when another identity user takes over.
    void reset();

    enum class Field { byWyrle };

Q_SIGNALS:
    // byWyrle changed.
    void changed(WyrleSendApps::Field field);

private:
    QCoro::Task<void> reloadCached();
    void setByWyrle(QMap<QString, WyrleConnectedApps> value);

    FieldNotifier<WyrleSendApps, Field> m_notifier{*this, &WyrleSendApps::changed};
    Dependencies m_deps;
    QMap<QString, WyrleConnectedApps> m_byWyrle;
    std::optional<QString> m_firebaseUserID;
    QMap<QString, QUuid> m_loads;
    TaskGroup m_tasks;
};

} // namespace quorell
