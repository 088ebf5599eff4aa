#include "localagent/runtimes/ClaudeAgentTools.h"

#include "api/client/APIClient.h"
#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/files/FileAccessManager.h"
#include "localagent/files/FileAccessPaths.h"
#include "localagent/service/LocalAgentDefaults.h"
#include "localagent/service/LocalAgentService.h"
#include "platform/defaults/UserDefaults.h"
#include "services/auth/AuthService.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtCore/QUuid>

#include <algorithm>
#include <utility>

namespace quorell {

ClaudeAgentTools::ClaudeAgentTools(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

ClaudeAgentTools::~ClaudeAgentTools() = default;

ClaudeAgentTools::Dependencies ClaudeAgentTools::Dependencies::live(LocalAgentService &service, const AuthService &auth,
    UserDefaults &defaults, const FileAccessManager &files, APIClient &api, ClaudeHelperFile::Location helperFile,
    Clock &clock)
{
    const QPointer<LocalAgentService> relay(&service);
    return Dependencies{
        .isUserEnabled = [relay] { return relay && relay->isUserEnabled(); },
        .allowedFolderEntries = [&files] { return ClaudeAgentTools::allowedFolderEntries(files); },
        .currentClaudeSessionStamp = [&auth] { return auth.currentClaudeSessionStamp(); },
        .sessionUserId = [&auth] { return auth.firebaseSessionID(); },
        .boundAccount = [&defaults] { return defaults.string(QString::fromLatin1(LocalAgentDefaultsKey::account)); },
        .homeDirectory = fileaccess::realHomeDirectory(),
        .makeHelper =
            [helperFile = std::move(helperFile)] {
                return ClaudeHelperClient(ClaudeHelperFile::helperFileEndpoint(helperFile),
                    ClaudeHelperClient::ephemeralSession());
            },
        .pushFacts = ClaudeAgentRun::Dependencies::livePushFacts(api),
        .clock = clock,
        .sendToolResult = [relay](QString requestId, QJsonObject payload,
                              CancellationToken token) -> QCoro::Task<void> {
            if (relay)
                co_await relay->sendToolResult(std::move(requestId), std::move(payload), std::move(token));
        },
        .sendWatchTurn = [relay](QString turnId) -> QCoro::Task<bool> {
            if (!relay)
                co_return false;
            co_return co_await relay->sendWatchTurn(std::move(turnId));
        },
    };
}

QList<ClaudeAgentRun::FolderEntry> ClaudeAgentTools::allowedFolderEntries(const FileAccessManager &files)
{
    QList<ClaudeAgentRun::FolderEntry> entries;
    for (const FileAccessManager::AllowedFolder &folder : files.allowedFolders())
        entries.append({folder.id.toString(QUuid::WithoutBraces).toUpper(), folder.path});
    return entries;
}

QList<ClaudeAgentRun::FolderEntry> ClaudeAgentTools::availableClaudeFolders() const
{
    QList<ClaudeAgentRun::FolderEntry> available;
    for (const ClaudeAgentRun::FolderEntry &entry : m_deps.allowedFolderEntries()) {
        if (ClaudeAgentRun::isUsableFolder(entry.path, m_deps.homeDirectory))
            available.append(entry);
    }
    return available;
}

QList<std::shared_ptr<ClaudeAgentRun>> ClaudeAgentTools::claudeAgentRuns() const
{
    return QList<std::shared_ptr<ClaudeAgentRun>>(m_runs.cbegin(), m_runs.cend());
}

std::shared_ptr<ClaudeAgentRun> ClaudeAgentTools::claudeAgentRun(const QString &turnId) const
{
    const auto found = std::find_if(m_runs.cbegin(), m_runs.cend(),
        [&turnId](const std::shared_ptr<ClaudeAgentRun> &run) { return run->turnId() == turnId; });
    return found == m_runs.cend() ? nullptr : *found;
}

void ClaudeAgentTools::keep(std::shared_ptr<ClaudeAgentRun> run)
{
    // A run kept before under the id is only dropped from the list.
    std::erase_if(m_runs,
        [&run](const std::shared_ptr<ClaudeAgentRun> &kept) { return kept->turnId() == run->turnId(); });
    m_runs.push_back(std::move(run));
}

void ClaudeAgentTools::forgetClaudeAgentRun(const ClaudeAgentRun &run)
{
    std::erase_if(m_runs, [&run](const std::shared_ptr<ClaudeAgentRun> &kept) { return kept.get() == &run; });
}

QCoro::Task<void> ClaudeAgentTools::stopClaudeAgentRuns(bool spareFailingFolderRuns)
{
    const QPointer<ClaudeAgentTools> self(this);
    const std::vector<std::shared_ptr<ClaudeAgentRun>> runs = m_runs;
    for (const std::shared_ptr<ClaudeAgentRun> &run : runs) {
        if (spareFailingFolderRuns && run->isFailingFolderUnavailable())
            continue;
        // The run ends here whatever the helper says.
        if (!run->helperDone()) {
            ClaudeHelperClient helper = run->helper();
            QString turnId = run->turnId();
            co_await stopHelperTurn(std::move(helper), std::move(turnId));
        }
        run->cancel();
        if (!self)
            co_return;
        forgetClaudeAgentRun(*run);
    }
}

QCoro::Task<void> ClaudeAgentTools::stopClaudeTurn(QString turnId)
{
    const std::shared_ptr<ClaudeAgentRun> run = claudeAgentRun(turnId);
    if (!run)
        co_return;
    // The run relays whatever the helper does next.
    ClaudeHelperClient helper = run->helper();
    co_await stopHelperTurn(std::move(helper), std::move(turnId));
}

QCoro::Task<void> ClaudeAgentTools::stopHelperTurn(ClaudeHelperClient helper, QString turnId)
{
    try {
        co_await helper.stopTurn(std::move(turnId));
    } catch (...) {
        // Dropped: the callers go on either way.
    }
}

QCoro::Task<void> ClaudeAgentTools::stopClaudeAgentRun(QString turnId)
{
    if (const std::shared_ptr<ClaudeAgentRun> run = claudeAgentRun(turnId))
        co_await run->failFolderUnavailable();
}

QJsonObject ClaudeAgentTools::helperTurnBody(const QString &turnId, quint64 accountSession,
    const QJsonObject &arguments)
{
    using ToolCallArguments::stringArgument;
    const auto stringOr = [&arguments](QLatin1StringView key, const QJsonValue &fallback) -> QJsonValue {
        const std::optional<QString> value = stringArgument(arguments, key);
        return value ? QJsonValue(*value) : fallback;
    };
    const QJsonValue history = arguments.value(QLatin1StringView("history"));
    const QJsonArray historyList = history.toArray();
    const bool isHistory = history.isArray()
        && std::all_of(historyList.cbegin(), historyList.cend(), [](const QJsonValue &v) { return v.isObject(); });
    return QJsonObject{
        {QStringLiteral("turn_id"), turnId},
        {QStringLiteral("thread_id"), stringOr(QLatin1StringView("thread_id"), QString())},
        // Continuous nanoseconds: far below 2^63.
        {QStringLiteral("account_session"), qint64(accountSession)},
        {QStringLiteral("model"), stringOr(QLatin1StringView("model"), QJsonValue::Null)},
        {QStringLiteral("effort"), stringOr(QLatin1StringView("effort"), QJsonValue::Null)},
        {QStringLiteral("instructions"), stringOr(QLatin1StringView("instructions"), QString())},
        {QStringLiteral("context"), stringOr(QLatin1StringView("context"), QString())},
        {QStringLiteral("history"), isHistory ? historyList : QJsonArray()},
        {QStringLiteral("last_reply_turn_id"), stringOr(QLatin1StringView("last_reply_turn_id"), QJsonValue::Null)},
        {QStringLiteral("missed"),
            ToolCallArguments::integerValue(arguments.value(QLatin1StringView("missed"))).value_or(0)},
        {QStringLiteral("message"), stringOr(QLatin1StringView("message"), QString())},
    };
}

} // namespace quorell
