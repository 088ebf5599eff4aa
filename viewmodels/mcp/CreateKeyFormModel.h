#pragma once

#include "api/workspacemcp/WorkspaceMCPAPI.h"
#include "base/async/Cancellation.h"
#include "models/workspace/Role.h"
#include "models/workspace/WorkspaceMCPTokenLifetime.h"
#include "models/workspace/WorkspaceMCPTokenMetadata.h"
#include "models/workspace/Wyrle.h"
#include "viewmodels/common/ActionPhase.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class Clock;
class WorkspaceMCPManagementViewModel;

// What the user chose on the create-key form, and the mint request they
// make: a permission left off is left out, never sent as false, and the
// tool scopes go in their declaration order.
struct CreateKeyChoices
{
    QString wyrleId{};
    QString label{};
    WorkspaceMCPTokenLifetime lifetime = WorkspaceMCPTokenLifetime::oneDay;
    bool enableMemoryProposals = false;
    bool enableTaskWrites = false;
    bool enableAssetWrites = false;
    bool enablePersonMessages = false;
    // Empty for "No agent".
    QString agentId{};
    QSet<WorkspaceMCPToolAccess> toolAccess{};

    WorkspaceMCPAPI::MintRequest mintRequest() const;
};

// The create-key form: the wyrle (locked on a page for one wyrle), the
// choices, that wyrle's agents, and Create. A mint still running when the
// form goes keeps running: its key is listed on the keys page, and its
// text, which only the form shows, is dropped.
class CreateKeyFormModel final : public QObject
{
    Q_OBJECT

public:
    struct Inputs
    {
        std::shared_ptr<WorkspaceMCPManagementViewModel> model;
        // The page's wyrle, which then cannot change.
        std::optional<QString> wyrleId;
        std::function<void(const MintWorkspaceMCPTokenResponse &)> onMinted;
    };

    static inline const QString failedText = QStringLiteral("The key couldn't be created. Try again.");
    static inline const QString agentsFailedText = QStringLiteral(
        "This wyrle's agents couldn't be loaded, so none can be chosen. Close this form and open it again to try.");

    CreateKeyFormModel(Inputs inputs, Clock &clock, QObject *parent = nullptr);
    ~CreateKeyFormModel() override;

    // The wyrles offered, as the keys model holds them now.
    QList<Wyrle> wyrleChoices() const;
    bool locksWyrleSelection() const { return m_inputs.wyrleId.has_value(); }
    // The locked wyrle's name, or "Unavailable".
    QString lockedWyrleName() const;

    const CreateKeyChoices &choices() const { return m_choices; }
    const QList<Role> &agents() const { return m_agents; }
    bool agentsFailed() const { return m_agentsFailed; }
    ActionPhase createPhase() const { return m_createPhase; }
    bool failed() const { return m_failed; }
    bool canCreate() const { return !m_choices.wyrleId.isEmpty() && m_createPhase == ActionPhase::idle; }

    // Footer lines.
    std::optional<QString> expiryWarning() const;
    QString messagesFooter() const;

    // The form came on screen: the default wyrle, once, and its agents.
    void appeared();
    void selectWyrle(const QString &wyrleId);
    void setLabel(const QString &label);
    void setLifetime(WorkspaceMCPTokenLifetime lifetime);
    void setMemoryProposals(bool on);
    void setTaskWrites(bool on);
    void setAssetWrites(bool on);
    void setPersonMessages(bool on);
    void setAgentId(const QString &agentId);
    void setToolAccess(WorkspaceMCPToolAccess access, bool on);

    void create();
    QCoro::Task<void> createNow();

Q_SIGNALS:
    void changed();
    // The model's wyrles changed: the picker follows.
    void wyrlesChanged();

private:
    std::optional<QString> defaultWyrleId() const;
    void loadAgentChoices();
    void setCreatePhase(ActionPhase phase);
    template <typename T>
    void set(T &member, T value);

    Inputs m_inputs;
    Clock &m_clock;
    CreateKeyChoices m_choices;
    QList<Role> m_agents;
    bool m_agentsFailed = false;
    ActionPhase m_createPhase = ActionPhase::idle;
    bool m_failed = false;
    bool m_appeared = false;
    std::unique_ptr<CancellationSource> m_agentLoad;
    // Ends the Create phase's flash with the form.
    CancellationSource m_lifetime;
};

} // namespace quorell
