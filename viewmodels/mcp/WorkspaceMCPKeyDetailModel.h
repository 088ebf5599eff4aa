#pragma once

#include "base/async/Cancellation.h"
#include "models/workspace/WorkspaceMCPTokenMetadata.h"
#include "viewmodels/common/ActionPhase.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class Clock;
class WorkspaceMCPManagementViewModel;

// One key's page: looked up in the keys model at every change, its access
// changed one scope at a time and revoked. Access changes and revokes keep
// the keys model alive and finish after the page has gone; the agent's
// name is loaded for the page alone.
class WorkspaceMCPKeyDetailModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        std::shared_ptr<WorkspaceMCPManagementViewModel> model;
        Clock &clock;
        AccessibilityAnnouncer &announcer;
    };

    static inline const QString accessFailedText =
        QStringLiteral("Couldn't confirm the change. Reopen this key to see what it has.");
    // The most tool calls of a key the page lists.
    static constexpr int latestToolCallCount = 10;

    WorkspaceMCPKeyDetailModel(QString tokenId, Dependencies dependencies, QObject *parent = nullptr);
    ~WorkspaceMCPKeyDetailModel() override;

    // None while the keys model does not hold the key.
    std::optional<WorkspaceMCPTokenMetadata> token() const;
    QString wyrleName() const;
    QList<WorkspaceMCPToolCall> latestToolCalls() const;
    // The value being saved for the scope, else whether the key holds it.
    bool accessValue(const QString &scope) const;
    // "Saving…" or the failure while the latest change touched one of scopes.
    std::optional<QString> accessStatusText(const QStringList &scopes) const;
    ActionPhase accessPhase() const { return m_accessPhase; }
    ActionPhase revokePhase() const { return m_revokePhase; }
    // Who also gets the user's answers; none while unknown.
    const std::optional<QString> &agentName() const { return m_agentName; }

    void changeAccess(const QString &scope, bool enabled);
    void revokeKey();

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<void> runAccessChange(QPointer<WorkspaceMCPKeyDetailModel> self, Dependencies deps,
        WorkspaceMCPTokenMetadata token, QString scope, bool enabled);
    static QCoro::Task<void> runRevoke(QPointer<WorkspaceMCPKeyDetailModel> self, Dependencies deps,
        WorkspaceMCPTokenMetadata token);
    void followAgent();
    QCoro::Task<void> loadAgentName(QString wyrleId, QString agentId, CancellationToken token);
    void setAccessPhase(ActionPhase phase);
    void setRevokePhase(ActionPhase phase);

    QString m_tokenId;
    Dependencies m_deps;
    ActionPhase m_accessPhase = ActionPhase::idle;
    ActionPhase m_revokePhase = ActionPhase::idle;
    std::optional<QString> m_accessScope;
    std::optional<bool> m_savingValue;
    std::optional<QString> m_agentName;
    // The agent the name was last asked for, and that load's cancellation.
    std::optional<QString> m_agentAsked;
    std::unique_ptr<CancellationSource> m_agentLoad;
};

} // namespace quorell
