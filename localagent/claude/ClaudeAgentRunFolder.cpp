/*
 * Puts a chosen folder into a turn request, and ends a run whose folder cannot be used.
 * folderEntry looks up the requested id among the known folders, checks its path with
 * isUsableFolder and copies the well-typed options into the request. failFolderUnavailable works
 * on the flags that the poll and push loops share: it stops the polling, queues a terminal fact
 * and leaves the delivery to the push loop.
 */
#include "localagent/claude/ClaudeAgentRun.h"

#include "localagent/files/FileAccessPaths.h"
#include "localagent/files/FileAccessRules.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

bool isArrayOfStrings(const QJsonValue &value)
{
    // toArray gives an empty array for any other type, and all_of holds for an empty range, so the
    // isArray test is what turns away a missing value. An empty list passes.
    const QJsonArray array = value.toArray();
    return value.isArray()
        && std::all_of(array.cbegin(), array.cend(), [](const QJsonValue &element) { return element.isString(); });
}

} // namespace

bool ClaudeAgentRun::isUsableFolder(const QString &path, const QString &homeDirectory)
{
    const QString expanded = fileaccess::expandingTilde(path);
    // A folder that encloses a credential location would open it to the
    // helper's tools as well.
    return QFileInfo(expanded).isDir() && !fileaccess::isRefusedLocation(expanded, homeDirectory)
        && !fileaccess::containsCredentialLocation(fileaccess::resolvedRealPath(expanded), homeDirectory);
}

// nullopt means that a folder was asked for but cannot be granted. Callers must keep it apart from
// the unchanged request, which means that no folder was asked for.
std::optional<QJsonObject> ClaudeAgentRun::folderEntry(QJsonObject turnRequest, const QJsonObject &arguments,
    bool isUserEnabled, const QList<FolderEntry> &folders, const QString &homeDirectory)
{
    const QJsonValue folderId = arguments.value(QLatin1StringView("folder_id"));
    if (folderId.isUndefined() || folderId.isNull() || folderId == QLatin1StringView(""))
        return turnRequest;
    if (!folderId.isString() || !isUserEnabled)
        return std::nullopt;
    const auto folder = std::find_if(folders.cbegin(), folders.cend(),
        [id = folderId.toString()](const FolderEntry &entry) { return entry.id == id; });
    if (folder == folders.cend() || !isUsableFolder(folder->path, homeDirectory))
        return std::nullopt;

    turnRequest.insert(QStringLiteral("folder"), folder->path);
    // From here on an option of the wrong type is left out and does not fail the entry. Without a
    // folder id none of these options is read.
    const QJsonValue permissions = arguments.value(QLatin1StringView("permissions"));
    if (permissions.isString())
        turnRequest.insert(QStringLiteral("permissions"), permissions);
    const QJsonValue grants = arguments.value(QLatin1StringView("grants"));
    if (grants.isArray())
        turnRequest.insert(QStringLiteral("grants"), grants);
    const QJsonValue developerTools = arguments.value(QLatin1StringView("developer_tools"));
    if (developerTools.isBool())
        turnRequest.insert(QStringLiteral("developer_tools"), developerTools);
    const QJsonValue networkHosts = arguments.value(QLatin1StringView("network_hosts"));
    if (isArrayOfStrings(networkHosts))
        turnRequest.insert(QStringLiteral("network_hosts"), networkHosts);
    return turnRequest;
}

QCoro::Task<void> ClaudeAgentRun::failFolderUnavailable()
{
    if (m_didFinish || m_helperDone || m_isFailingFolderUnavailable)
        co_return;
    // The coroutine frame holds only a bare this, so the shared pointer keeps the run alive while
    // stopTurn is awaited.
    const std::shared_ptr<ClaudeAgentRun> self = shared_from_this();
    m_isFailingFolderUnavailable = true;
    if (m_pollTask)
        m_pollTask->cancel();
    // pushLoop finishes the run on an empty queue only when this is false.
    m_isPolling = false;
    m_helperDone = true;
    queueTerminal(QLatin1StringView("claude_folder_unavailable"));
    // The push loop delivers the terminal fact and finishes without asking again.
    const ClaudeHelperClient helper = m_deps.helper;
    const QString turnId = m_turnId;
    try {
        co_await helper.stopTurn(turnId);
    } catch (...) {
        // Its outcome changes nothing here.
    }
}

} // namespace quorell
