#include "localagent/runtimes/ClaudeAgentTools.h"

#include "base/text/UUID.h"
#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/files/FileAccessPaths.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>

#include <utility>

namespace quorell {

// One tool call: what it answers with is copied into its frame, so that it
// can still answer once the tools are gone.
struct ClaudeAgentTools::Call
{
    QString requestId;
    QJsonObject arguments;
    CancellationToken token;
    ResultSender sendToolResult;

    QCoro::Task<bool> answer(QJsonObject payload, bool succeeded) const
    {
        co_await sendToolResult(requestId, std::move(payload), token);
        co_return succeeded;
    }
    QCoro::Task<bool> refuse(QString message) const { return answer(ToolCallArguments::errorResult(message), false); }
};

namespace {

const QLatin1StringView claudeFoldersMode("claude_agent.folders");
const QLatin1StringView claudeRunMode("claude_agent.run");

QJsonObject succeededPayload()
{
    return {{QStringLiteral("status"), QStringLiteral("success")}};
}

QJsonObject refusalWithErrorCode(const QString &message, const QString &errorCode)
{
    QJsonObject payload = ToolCallArguments::errorResult(message);
    payload.insert(QStringLiteral("error_code"), errorCode);
    return payload;
}

QJsonObject folderUnavailablePayload()
{
    return refusalWithErrorCode(QStringLiteral("The folder is not available on this computer"),
        QStringLiteral("claude_folder_unavailable"));
}

QString noApprovalWaiting()
{
    return QStringLiteral("No approval is waiting");
}

} // namespace

QCoro::Task<bool> ClaudeAgentTools::handleClaudeAgentOperation(QString requestId, QString mode, QJsonObject arguments,
    CancellationToken token)
{
    Call call{std::move(requestId), std::move(arguments), std::move(token), m_deps.sendToolResult};
    return dispatch(std::move(call), std::move(mode));
}

QCoro::Task<bool> ClaudeAgentTools::dispatch(Call call, QString mode)
{
    // Every mode answers only the account this computer's agent belongs to,
    // the folder list included: it names the user's folders.
    if (mode == claudeFoldersMode) {
        if (const std::optional<QString> refusal = accountRefusal())
            co_return co_await call.refuse(*refusal);
        co_return co_await listFolders(std::move(call));
    }
    const std::optional<QString> turnId =
        ToolCallArguments::stringArgument(call.arguments, QLatin1StringView("turn_id"));
    if (!turnId || !text::isUuid(*turnId))
        co_return co_await call.refuse(QStringLiteral("Invalid Claude turn arguments"));
    if (const std::optional<QString> refusal = accountRefusal())
        co_return co_await call.refuse(*refusal);
    const quint64 stamp = *m_deps.currentClaudeSessionStamp();
    if (mode == claudeRunMode)
        co_return co_await startRun(std::move(call), *turnId, stamp);
    co_return co_await resolveApproval(std::move(call), *turnId);
}

std::optional<QString> ClaudeAgentTools::accountRefusal() const
{
    if (!m_deps.currentClaudeSessionStamp())
        return QStringLiteral("Quorell is not signed in on this computer");
    const std::optional<QString> bound = m_deps.boundAccount();
    const std::optional<QString> session = m_deps.sessionUserId();
    if (!bound || !session || *bound != *session)
        return QStringLiteral("The account that asked is no longer signed in on this computer");
    return std::nullopt;
}

QCoro::Task<bool> ClaudeAgentTools::listFolders(Call call)
{
    QJsonArray folders;
    if (m_deps.isUserEnabled()) {
        for (const ClaudeAgentRun::FolderEntry &entry : availableClaudeFolders()) {
            folders.append(QJsonObject{{QStringLiteral("id"), entry.id},
                {QStringLiteral("name"), fileaccess::lastPathComponent(entry.path)}});
        }
    }
    QJsonObject payload = succeededPayload();
    payload.insert(QStringLiteral("folders"), folders);
    co_return co_await call.answer(std::move(payload), true);
}

QCoro::Task<bool> ClaudeAgentTools::resolveApproval(Call call, QString turnId)
{
    const std::optional<QString> approvalId =
        ToolCallArguments::stringArgument(call.arguments, QLatin1StringView("approval_id"));
    const std::optional<QString> choice =
        ToolCallArguments::stringArgument(call.arguments, QLatin1StringView("choice"));
    const std::shared_ptr<ClaudeAgentRun> run = claudeAgentRun(turnId);
    if (!approvalId || !choice || !run)
        co_return co_await call.refuse(noApprovalWaiting());
    bool passedOn = false;
    try {
        passedOn = co_await run->helper().resolveApproval(run->turnId(), *approvalId, *choice, call.token);
    } catch (...) {
        // Whatever went wrong, nothing waits that this answer reached.
    }
    if (call.token.isCancelled())
        co_return false;
    if (!passedOn)
        co_return co_await call.refuse(noApprovalWaiting());
    co_return co_await call.answer(succeededPayload(), true);
}

QCoro::Task<bool> ClaudeAgentTools::startRun(Call call, QString turnId, quint64 stamp)
{
    const QPointer<ClaudeAgentTools> self(this);
    const Dependencies deps = m_deps;
    const QJsonObject body = helperTurnBody(turnId, stamp, call.arguments);
    const std::optional<QJsonObject> request = ClaudeAgentRun::folderEntry(body, call.arguments, deps.isUserEnabled(),
        deps.allowedFolderEntries(), deps.homeDirectory);
    if (!request)
        co_return co_await call.answer(folderUnavailablePayload(), false);
    const QJsonValue folderArgument = call.arguments.value(QLatin1StringView("folder_id"));
    const std::optional<QString> folderId = request->contains(QLatin1StringView("folder")) && folderArgument.isString()
        ? std::optional<QString>(folderArgument.toString())
        : std::nullopt;

    // The helper app is not launched here: when it is not running the start fails.
    const ClaudeHelperClient starting = deps.makeHelper();
    bool started = true;
    try {
        co_await starting.startTurn(*request, call.token);
    } catch (...) {
        started = false;
    }
    const ClaudeHelperClient stopping = deps.makeHelper();
    if (!started) {
        // Cut short, the start may still have reached the helper: a turn
        // nobody relays must not go on there.
        if (call.token.isCancelled()) {
            co_await stopHelperTurn(stopping, turnId);
            co_return false;
        }
        QJsonObject unavailable = refusalWithErrorCode(QStringLiteral("Quorell Helper did not start the turn"),
            QStringLiteral("claude_unavailable"));
        co_return co_await call.answer(std::move(unavailable), false);
    }

    // While the helper started the turn, the user may have signed out or
    // switched accounts, or removed the folder or turned local tools off.
    if (!self || call.token.isCancelled() || deps.currentClaudeSessionStamp() != stamp) {
        co_await stopHelperTurn(stopping, turnId);
        co_return false;
    }
    if (folderId
        && !ClaudeAgentRun::folderEntry(body, call.arguments, deps.isUserEnabled(), deps.allowedFolderEntries(),
            deps.homeDirectory)) {
        co_await stopHelperTurn(stopping, turnId);
        co_return co_await call.answer(folderUnavailablePayload(), false);
    }

    const std::shared_ptr<ClaudeAgentRun> run = makeRun(turnId, folderId);
    keep(run);
    co_await call.answer(succeededPayload(), true);
    run->start();
    co_await deps.sendWatchTurn(turnId);
    co_return true;
}

std::shared_ptr<ClaudeAgentRun> ClaudeAgentTools::makeRun(const QString &turnId, const std::optional<QString> &folderId)
{
    ClaudeAgentRun::Dependencies dependencies{m_deps.makeHelper(), m_deps.pushFacts, m_deps.clock};
    return std::make_shared<ClaudeAgentRun>(turnId, folderId, std::move(dependencies),
        [self = QPointer<ClaudeAgentTools>(this)](ClaudeAgentRun &finished) {
            if (self)
                self->forgetClaudeAgentRun(finished);
        });
}

} // namespace quorell
