#pragma once

#include "api/localagents/LocalAgentRecords.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

// The local runs and clients the relay starts, stops and takes over: Hermes
// runs relayed by this machine, Claude agent runs driven through the helper
// app, the OpenClaw gateway clients of running requests, and the folders
// the user allowed. The local agent service reaches them only through these
// operations. Main thread only.
class LocalAgentRuntimes : public QObject
{
    Q_OBJECT

public:
    // One Claude agent run, by its turn.
    struct ClaudeAgentRun
    {
        QString turnId{};
        // The allowed folder it works in (the folder id's text form), if any.
        std::optional<QString> folderId{};

        friend bool operator==(const ClaudeAgentRun &, const ClaudeAgentRun &) = default;
    };

    // What resuming the Hermes runs after a connect needs of the relay.
    struct HermesResume
    {
        // The backend's runs for this agent, from the registration reply.
        QList<LocalAgentStatusDTO::HermesLocalRunDTO> runs{};
        // Whether the relay still belongs to the account it connected for;
        // the resume stops (without pruning) once it does not.
        std::function<bool()> isSameAccount{};
        // Sends "watch_turn" for a turn; true when it left.
        std::function<QCoro::Task<bool>(QString turnId)> watchTurn{};
    };

    using QObject::QObject;

    // OpenClaw gateway clients of running requests, by request id.
    virtual QStringList openClawClientRequestIds() const = 0;
    // Removes the request's client and closes it (connection closed); nothing
    // when the request has none.
    virtual QCoro::Task<void> closeOpenClawClient(QString requestId) = 0;

    // Finishes every Hermes run and forgets it.
    virtual void finishHermesLocalRuns() = 0;
    // After a connect: takes over the runs the backend lists, sends
    // "watch_turn" for the bound ones and prunes the kept records.
    virtual QCoro::Task<void> resumeHermesLocalRuns(HermesResume resume) = 0;
    // Asks the turn's Hermes run, if any, to stop.
    virtual QCoro::Task<void> stopHermesLocalRun(QString turnId) = 0;
    // Forgets the persisted Hermes run records.
    virtual void clearHermesLocalRunRecords() = 0;

    // The Claude agent runs, in their order.
    virtual QList<ClaudeAgentRun> claudeAgentRuns() const = 0;
    // Stops every Claude run (asking the helper to stop each turn it still
    // runs) and forgets it; with spareFailingFolderRuns, runs that are failing
    // for an unavailable folder go on.
    virtual QCoro::Task<void> stopClaudeAgentRuns(bool spareFailingFolderRuns) = 0;
    // Asks the helper app to stop the turn of its Claude run, if any; errors
    // are dropped.
    virtual QCoro::Task<void> stopClaudeTurn(QString turnId) = 0;
    // Fails the turn's Claude run with "claude_folder_unavailable".
    virtual QCoro::Task<void> failFolderUnavailable(QString turnId) = 0;

    // The ids (text form) of the folders the user allowed, in their order.
    virtual QStringList allowedFolderIds() const = 0;

Q_SIGNALS:
    // The allowed folders changed; not emitted for the first list.
    void allowedFoldersChanged();
};

} // namespace quorell
