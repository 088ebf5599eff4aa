#pragma once

#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/Role.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

struct SharedProposal;

namespace proposalcard {

// The agents a person may choose for their responsibility on one proposal
// card: those they created in the personal wyrles they own, never an agent
// of a shared wyrle. It lives inside one account's content. A load shows
// either nothing new (it gave way to a newer load or a cancellation) or the
// whole result of its own
// walk; a wyrle whose agents fail to load adds none and leaves the phase
// failed, with the others' agents still offered. Main thread only.
class AgentChoices final : public QObject
{
    Q_OBJECT

public:
    enum class Phase { loading, loaded, failed };
    enum class Field { agents, phase };

    struct Dependencies
    {
        // The identity-service user whose content the card is; empty while
        // nobody is signed in.
        QString accountId;
        // The person's wyrles, the workspace restored and refreshed; throws
        // when the list cannot be had.
        std::function<QCoro::Task<QList<Wyrle>>(CancellationToken token)> loadWyrles;
        // One wyrle's agents, asked of the server afresh.
        std::function<QCoro::Task<QList<Role>>(QString wyrleId, CancellationToken token)> loadRoles;
    };

    explicit AgentChoices(Dependencies dependencies, QObject *parent = nullptr);

    // In wyrle order, each wyrle's in the order they were loaded.
    const QList<Role> &agents() const { return m_agents; }
    Phase phase() const { return m_phase; }
    // Raised by every load.
    quint64 generation() const { return m_generation; }

    // Loads the own agents of userId (a backend user id). A cancelled token
    // stops it at its next check, without changes; it ends with Cancelled
    // once the object goes, and throws nothing else.
    QCoro::Task<void> load(QString userId, CancellationToken token = {});

Q_SIGNALS:
    void changed(quorell::proposalcard::AgentChoices::Field field);

private:
    // Whether a load of that generation may still write.
    bool isLatest(quint64 generation, const CancellationToken &token) const;

    Dependencies m_deps;
    QList<Role> m_agents;
    Phase m_phase = Phase::loading;
    quint64 m_generation = 0;
    FieldNotifier<AgentChoices, Field> m_notifier{*this, &AgentChoices::changed};
};

// The announcement of a load that ended failed.
QString agentChoicesFailedAnnouncement();

// The ids of the card's assignments the viewer may choose an agent for,
// sorted.
QStringList choosableAssignmentIds(const SharedProposal &card);

// The identity of a card's agent task; it changes, and the agents load
// again, when another user signs in, the card shows another proposal, a
// personal wyrle of the user comes or goes, the choosable assignments change
// or the retry count rises. userId is the signed-in user's id; card is the
// store's card for proposalId, none while it holds none.
QString agentTaskKey(const std::optional<QString> &userId, const QString &proposalId, const QList<Wyrle> &wyrles,
    const std::optional<SharedProposal> &card, int agentRetry);

} // namespace proposalcard

} // namespace quorell
