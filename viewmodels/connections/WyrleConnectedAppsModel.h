#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/workspace/WyrleAppBinding.h"
#include "models/workspace/WyrleProviderAccounts.h"

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace quorell {

class AnalyticsService;
class WyrleConnectedAppsManaging;
struct FeatureAttempt;

// Behind one wyrle's connections page: the apps bound to the wyrle (which
// account, access mode and resources per provider) and the AI connections
// it may use, with the changes of both. Every change that the backend took
// ends with a reload, so the page settles on the server's view; a reply of
// an older load never replaces a newer one. An app change reports whether
// the backend took it: a reload failing after it sets loadFailed instead. One change per provider (and
// per AI connection) at a time: a second is refused, not queued. It words
// no failure: operations report a LoadResult or whether the change held.
// Main thread only; the page owns one for its lifetime.
class WyrleConnectedAppsModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        WyrleConnectedAppsManaging &manager;
        // Closes the feature attempt a disconnect is given.
        AnalyticsService &analytics;
    };

    enum class Field {
        apps,
        loadFailed,
        changingProviders,
        providerAccounts,
        providerAccountsLoadFailed,
        changingAccounts,
    };
    Q_ENUM(Field)

    enum class LoadResult {
        // The reply reached the published fields.
        applied,
        // A newer load of the same kind started, or the request was
        // cancelled: nothing published, the failure flag left alone.
        superseded,
        // The newest load failed; its failure flag is set.
        failed,
    };

    WyrleConnectedAppsModel(QString wyrleId, Dependencies dependencies, QObject *parent = nullptr);
    ~WyrleConnectedAppsModel() override;

    // --- State (the views read these at every changed(field)) --------------------

    const QString &wyrleId() const { return m_wyrleId; }
    // The last applied reply, patched by the changes that followed it; never
    // cleared once there.
    const std::optional<WyrleConnectedApps> &apps() const { return m_apps; }
    bool loadFailed() const { return m_loadFailed; }
    const QSet<QString> &changingProviders() const { return m_changingProviders; }
    const std::optional<WyrleProviderAccounts> &providerAccounts() const { return m_providerAccounts; }
    bool providerAccountsLoadFailed() const { return m_providerAccountsLoadFailed; }
    // Provider-account ids with an on/off change in flight.
    const QSet<QString> &changingAccounts() const { return m_changingAccounts; }

    std::optional<WyrleAppBinding> binding(const QString &provider) const;
    QList<ConnectedAccountChoice> accounts(const QString &provider) const;
    // Whether the binding's account was connected with a token.
    bool isConnectedWithToken(const WyrleAppBinding &binding) const;

    // --- Intents ------------------------------------------------------------------

    QCoro::Task<LoadResult> load();
    // A load for a page that may go before it ends: it holds the model till then.
    static QCoro::Task<void> loadHolding(std::shared_ptr<WyrleConnectedAppsModel> apps);
    // Binds the account for the provider, or moves the binding to it with no
    // resources chosen.
    QCoro::Task<bool> useAccount(QString provider, QString accountId);
    QCoro::Task<bool> setAccessMode(QString provider, WyrleAppAccessMode mode);
    // accountId, when given, is the account the caller saw bound; a binding
    // that moved since is not changed.
    QCoro::Task<bool> setResources(QString provider, std::optional<QString> accountId, WyrleAppResources resources);
    // Closes the attempt, when given, with the outcome.
    QCoro::Task<bool> disconnect(QString provider, std::optional<FeatureAttempt> attempt);

    QCoro::Task<LoadResult> loadProviderAccounts();
    // Shows the change at once and takes it back when the server refuses.
    QCoro::Task<bool> setProviderAccount(QString accountId, bool on);

Q_SIGNALS:
    void changed(WyrleConnectedAppsModel::Field field);

private:
    // How a load ends when its reply is not applied: superseded while it is
    // not the newest or was cancelled, failed (setting the flag) on a failure;
    // absent when the reply is to be applied.
    std::optional<LoadResult> unappliedLoad(bool newest, const std::exception_ptr &failure, bool &failedFlag,
        Field failedField);
    // Sends the choice; on success patches the binding in and reloads.
    QCoro::Task<bool> save(QString provider, WyrleAppChoice choice);
    // Sets the first AI connection with the id on or off and gives its flag
    // before; absent, changing nothing, when there is none.
    std::optional<bool> setAccountOn(const QString &accountId, bool on);
    // The gate of the app changes: false when the provider is changing.
    bool beginProviderChange(const QString &provider);
    void finishProviderChange(const QString &provider);

    QString m_wyrleId;
    Dependencies m_deps;
    std::optional<WyrleConnectedApps> m_apps;
    bool m_loadFailed = false;
    QSet<QString> m_changingProviders;
    std::optional<WyrleProviderAccounts> m_providerAccounts;
    bool m_providerAccountsLoadFailed = false;
    QSet<QString> m_changingAccounts;
    quint64 m_loadGeneration = 0;
    quint64 m_accountsGeneration = 0;
    FieldNotifier<WyrleConnectedAppsModel, Field> m_notifier{*this, &WyrleConnectedAppsModel::changed};
};

} // namespace quorell
