#pragma once

#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/ClaudeTools.h"
#include "models/workspace/ProviderInitializationStatus.h"
#include "services/auth/AuthService.h"
#include "viewmodels/composer/AgentAccountList.h"

#include <QCoro/QCoroTask>

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

namespace quorell {

struct WyrleProviderAccounts;

// What an agent can run on in one wyrle: the user's AI connections and which
// are on here, the wyrle's name, each connection's model catalogue with the
// backend's recommendation, and the Claude tool allowances. Each screen with
// an agent or model picker owns one for its life; it loads only when asked.
// Every load lets the last-started one of its kind win, and a catalogue read
// in one signed-in session is never shown in another. Main thread only.
class AgentModelChoices final : public QObject
{
    Q_OBJECT

public:
    using SessionIdentity = AuthService::SessionIdentity;

    enum class Field { list, wyrleName, modelsByAccount, verifiedCatalogs, claudeTools, accountsLoaded };

    // How one model read binds its requests: to the user it was started for,
    // and only while it stays the current read.
    struct ModelRead
    {
        QString expectedUserId{};
        std::function<bool()> isCurrent{};
        CancellationToken token{};
    };

    struct Dependencies
    {
        // The signed-in session now; none while signed out.
        std::function<std::optional<SessionIdentity>()> currentSession;
        // The user's AI connections, in the service's order.
        std::function<QCoro::Task<QList<ProviderAccount>>(CancellationToken token)> listAccounts;
        // The wyrle's view of those connections.
        std::function<QCoro::Task<WyrleProviderAccounts>(QString wyrleId, CancellationToken token)> fetchWyrleAccounts;
        // The wyrle's name in the workspace store; none when it holds no such wyrle.
        std::function<std::optional<QString>(const QString &wyrleId)> wyrleName;
        // POST the account's "/refresh"; the reply is not used.
        std::function<QCoro::Task<void>(QString accountId, ModelRead read)> refreshCatalog;
        // GET the account's "/initialization".
        std::function<QCoro::Task<ProviderInitializationStatus>(QString accountId, ModelRead read)>
            initializationStatus;
        // The wyrle's Claude tools for the account; a 404 fails as APIError.
        std::function<QCoro::Task<ClaudeToolsAllowance>(QString wyrleId, QString accountId)> readClaudeTools;
        // PUT the account into the wyrle's connections.
        std::function<QCoro::Task<void>(QString wyrleId, QString accountId)> turnOn;
    };

    explicit AgentModelChoices(Dependencies dependencies, QObject *parent = nullptr);

    const AgentAccountList &list() const { return m_list; }
    const QString &wyrleName() const { return m_wyrleName; }
    // The catalogues as held, whichever session read them; views read them
    // through models(), which checks the session.
    const QHash<QString, QList<ModelMetadata>> &modelsByAccount() const { return m_modelsByAccount; }
    const QSet<QString> &verifiedCatalogs() const { return m_verifiedCatalogs; }
    const QHash<QString, QString> &recommendedModels() const { return m_recommendedModels; }
    const QHash<QString, ClaudeToolsAllowance> &claudeTools() const { return m_claudeTools; }
    bool accountsLoaded() const { return m_accountsLoaded; }
    std::optional<SessionIdentity> currentSession() const;

    // Readers: ids compare as exact text.
    std::optional<ProviderAccount> account(const std::optional<QString> &accountId) const;
    // Empty for no id, and while the held catalogues belong to another session.
    QList<ModelMetadata> models(const std::optional<QString> &accountId) const;
    // models() without the picker-hidden ones, except the one to keep.
    QList<ModelMetadata> pickerModels(const std::optional<QString> &accountId,
        const std::optional<QString> &keeping) const;
    // A catalogue, even an empty one, is held for the session signed in now.
    bool hasCatalog(const QString &accountId) const;
    std::optional<ModelMetadata> modelMetadata(const std::optional<QString> &accountId, const QString &modelId) const;
    // None while that pair was never read.
    std::optional<ClaudeToolsAllowance> claudeToolsAllowance(const QString &wyrleId, const QString &accountId) const;

    // Loads. Fails with the error of either fetch; an overtaken load that
    // succeeds applies nothing.
    QCoro::Task<void> loadAccounts(QString wyrleId, CancellationToken token = {});
    // True when the read stayed current to its end, whatever it fetched;
    // false when cancelled, signed out or overtaken. Never fails.
    QCoro::Task<bool> loadModels(QString accountId, CancellationToken token = {});
    // loadModels after asking the backend to refresh the catalogue.
    QCoro::Task<bool> refreshModels(QString accountId, CancellationToken token = {});
    // One read after another, in list order, stopping at cancellation, a
    // change of session or when isCurrent turns false. Never fails.
    QCoro::Task<void> loadCatalogs(QStringList accountIds, std::optional<QString> skipping, bool onlyMissing,
        std::function<bool()> isCurrent, std::function<QCoro::Task<void>(QString accountId)> load,
        CancellationToken token = {});
    // Never fails: a 404 stores the empty allowance, other failures keep what was.
    QCoro::Task<void> loadClaudeTools(QString wyrleId, QString accountId);
    // Fails with the request's error, leaving the list as it was.
    QCoro::Task<void> turnOn(QString accountId, QString wyrleId);

Q_SIGNALS:
    void changed(quorell::AgentModelChoices::Field field);

private:
    QCoro::Task<bool> readModels(QString accountId, bool refresh, CancellationToken token);
    bool isCurrentModelRead(const QString &accountId, qint64 read, const SessionIdentity &session,
        const CancellationToken &token) const;
    bool holdsCatalogsOfCurrentSession() const;
    void takeStatus(const QString &accountId, const ProviderInitializationStatus &status);

    Dependencies m_deps;
    AgentAccountList m_list{};
    QString m_wyrleName;
    QHash<QString, QList<ModelMetadata>> m_modelsByAccount;
    QSet<QString> m_verifiedCatalogs;
    QHash<QString, QString> m_recommendedModels;
    QHash<QString, ClaudeToolsAllowance> m_claudeTools;
    QHash<QString, qint64> m_claudeToolReads;
    QHash<QString, qint64> m_modelReads;
    qint64 m_accountLoads = 0;
    bool m_accountsLoaded = false;
    std::optional<SessionIdentity> m_catalogSession;
    FieldNotifier<AgentModelChoices, Field> m_notifier{*this, &AgentModelChoices::changed};
};

} // namespace quorell
