#pragma once

#include "base/async/Cancellation.h"
#include "localagent/claude/ClaudeAgentRun.h"
#include "localagent/claude/ClaudeHelperClient.h"
#include "localagent/claude/ClaudeHelperFile.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorell {

class APIClient;
class AuthService;
class Clock;
class FileAccessManager;
class LocalAgentService;
class UserDefaults;

// The runtime tools of Claude turns on this computer, and the Claude agent
// runs they keep by turn id: "claude_agent.folders" lists the granted
// folders a turn may work in, "claude_agent.run" hands a turn to the helper
// app and keeps a ClaudeAgentRun that relays it, "claude_agent.resolve_approval"
// passes on the answer to an approval the helper waits for. Each call is
// answered with exactly one result, none once its token fired or when a
// start was no longer wanted, and gives whether it succeeded. Main thread
// only.
class ClaudeAgentTools final : public QObject
{
    Q_OBJECT

public:
    using ResultSender = std::function<QCoro::Task<void>(QString requestId, QJsonObject payload, CancellationToken)>;

    struct Dependencies
    {
        // Local tools are on for this computer.
        std::function<bool()> isUserEnabled;
        // The allowed folders, in their order.
        std::function<QList<ClaudeAgentRun::FolderEntry>()> allowedFolderEntries;
        // Present only while the adopted session is the identity client's
        // current user.
        std::function<std::optional<quint64>()> currentClaudeSessionStamp;
        // The user id of the session the app adopted.
        std::function<std::optional<QString>()> sessionUserId;
        // The account this computer's local agent is bound to.
        std::function<std::optional<QString>()> boundAccount;
        // The user's real home, that the folder rules measure from.
        QString homeDirectory;
        // A client on the helper's file endpoint with a session of its own.
        std::function<ClaudeHelperClient()> makeHelper;
        // A run's facts push and clock.
        ClaudeAgentRun::PushFacts pushFacts;
        Clock &clock;
        ResultSender sendToolResult;
        // {"type": "watch_turn", "payload": {"turn_id"}} over the relay.
        std::function<QCoro::Task<bool>(QString turnId)> sendWatchTurn;

        // Over the app's objects; the service's senders through a QPointer
        // (nothing leaves once it is gone).
        static Dependencies live(LocalAgentService &service, const AuthService &auth, UserDefaults &defaults,
            const FileAccessManager &files, APIClient &api, ClaudeHelperFile::Location helperFile, Clock &clock);
    };

    explicit ClaudeAgentTools(Dependencies dependencies, QObject *parent = nullptr);
    ~ClaudeAgentTools() override;

    // One of the three modes with the call's arguments.
    QCoro::Task<bool> handleClaudeAgentOperation(QString requestId, QString mode, QJsonObject arguments,
        CancellationToken token);

    // The granted folders a turn may work in: there as folders, and no place
    // local tools refuse. Their paths as listed.
    QList<ClaudeAgentRun::FolderEntry> availableClaudeFolders() const;
    // A granted folder as the relay names it: its id's upper-case text.
    static QList<ClaudeAgentRun::FolderEntry> allowedFolderEntries(const FileAccessManager &files);

    // The kept runs, in the order they were made.
    QList<std::shared_ptr<ClaudeAgentRun>> claudeAgentRuns() const;
    std::shared_ptr<ClaudeAgentRun> claudeAgentRun(const QString &turnId) const;
    // Asks the helper to stop each turn it still runs, cancels every run and
    // forgets it; with spareFailingFolderRuns, runs already failing for an
    // unavailable folder go on.
    QCoro::Task<void> stopClaudeAgentRuns(bool spareFailingFolderRuns);
    // Asks the helper to stop the turn of its run, if any; the run goes on,
    // so the helper's last facts still reach the backend. Errors are dropped.
    QCoro::Task<void> stopClaudeTurn(QString turnId);
    // The run's folder is no longer granted: it fails with
    // "claude_folder_unavailable".
    QCoro::Task<void> stopClaudeAgentRun(QString turnId);

    // The helper's turn request of "claude_agent.run" before any folder
    // entry: the eleven keys, each argument of the wrong type taking its
    // default.
    static QJsonObject helperTurnBody(const QString &turnId, quint64 accountSession, const QJsonObject &arguments);

private:
    struct Call;

    QCoro::Task<bool> dispatch(Call call, QString mode);
    QCoro::Task<bool> listFolders(Call call);
    QCoro::Task<bool> resolveApproval(Call call, QString turnId);
    QCoro::Task<bool> startRun(Call call, QString turnId, quint64 stamp);
    // Why the signed-in account may not use Claude here: not signed in, or
    // not the account the local agent is bound to; nothing when it may.
    std::optional<QString> accountRefusal() const;
    // A run whose end forgets it here.
    std::shared_ptr<ClaudeAgentRun> makeRun(const QString &turnId, const std::optional<QString> &folderId);
    void keep(std::shared_ptr<ClaudeAgentRun> run);
    // Only while the entry still holds that very run: a run replaced under
    // its turn id must not take its successor with it.
    void forgetClaudeAgentRun(const ClaudeAgentRun &run);
    // Asks the helper to stop the turn; neither its answer nor a failure to
    // reach it changes what the caller does next.
    static QCoro::Task<void> stopHelperTurn(ClaudeHelperClient helper, QString turnId);

    Dependencies m_deps;
    std::vector<std::shared_ptr<ClaudeAgentRun>> m_runs;
};

} // namespace quorell
