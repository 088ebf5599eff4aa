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

// The connected apps of each wyrle, loaded on demand for one account: the
// asset screens read it to decide where an asset can be sent. Each account's
// session makes its own, over the account's client, so what it holds is that
// account's alone and a reply landing after the session ended finds it gone.
// A reply is kept only when it is the newest load of its wyrle; a failed load
// keeps what was there and says nothing. Changes of connected apps anywhere
// reload what it holds.
class WyrleSendApps final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // The wyrle's connected apps; may fail.
        std::function<QCoro::Task<WyrleConnectedApps>(QString wyrleId)> load;
        // The workspace store's wyrles, in its order: an asset without a wyrle
        // belongs to the default one.
        std::function<QList<Wyrle>()> wyrles;
        NotificationBus &bus;
    };

    explicit WyrleSendApps(Dependencies dependencies, QObject *parent = nullptr);

    // The live loader: GET the wyrle's connected apps through client.
    static std::function<QCoro::Task<WyrleConnectedApps>(QString)> liveLoader(APIClient &client);

    const QMap<QString, WyrleConnectedApps> &byWyrle() const { return m_byWyrle; }
    // The token of the newest load in flight per wyrle.
    const QMap<QString, QUuid> &loads() const { return m_loads; }

    // Never fails.
    QCoro::Task<void> load(std::optional<QString> wyrleId);
    // Loads only when nothing is cached and no load is in flight.
    QCoro::Task<void> ensureLoaded(std::optional<QString> wyrleId);

    // None until the wyrle's apps were loaded.
    std::optional<WyrleConnectedApps> connectedAppsForWyrle(const std::optional<QString> &wyrleId) const;
    // The same for the asset's resolved wyrle.
    std::optional<WyrleConnectedApps> connectedAppsForAsset(const Asset &asset) const;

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
    QMap<QString, QUuid> m_loads;
    TaskGroup m_tasks;
};

} // namespace quorell
