/*
 * Reads the allowance, the computer's folders and name, the Don't Ask threads and the standing
 * permissions, each into its own field. The public loads wrap the private reads in together, which
 * runs them as tasks of the model's group and waits for all of them. Apart from the name, a read
 * takes a number from its list's counter before its request and drops the answer if that number is
 * no longer the latest. Failures end up in flags or states, and the counters are shared with the
 * code that sends changes.
 */
#include "viewmodels/connections/ClaudeToolsModel.h"

#include "api/client/APIError.h"
#include "api/localagents/LocalAgentRecords.h"
#include "api/wyrles/AIConnectionUseChanged.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/AccountConfigText.h"
#include "models/workspace/ProviderAccount.h"
#include "viewmodels/connections/ClaudeToolsBackend.h"

#include <QtCore/QList>

#include <algorithm>

namespace quorell {

// The backend and the notification bus are held by reference and must outlive the model. Nothing
// is read here, so the allowance is absent, and changes are refused, until a load brings one.
ClaudeToolsModel::ClaudeToolsModel(QString wyrleId, QString accountId, ClaudeToolsBackend &backend,
    NotificationBus &notifications, QObject *parent)
    : QObject(parent)
    , m_wyrleId(std::move(wyrleId))
    , m_accountId(std::move(accountId))
    , m_backend(backend)
    , m_notifications(notifications)
{
}

ClaudeToolsModel::~ClaudeToolsModel() = default;

QCoro::Task<void> ClaudeToolsModel::together(QList<Work> works)
{
    // Children of the model's group, so that they end with it.
    QList<TaskHandle> running;
    // All works are started before the first wait, so they overlap; awaiting each one inside this
    // loop would run them in turn.
    for (const Work &work : works)
        running.append(m_tasks.startNow(work));
    for (const TaskHandle &task : running)
        co_await guarded(this, task.finished());
}

// Counters start at 0, so the first read is number 1. The enum value is the array index, so
// m_reads needs a slot for each ReadList value.
quint64 ClaudeToolsModel::nextRead(ReadList list)
{
    return ++m_reads[std::size_t(list)];
}

ClaudeToolsModel::ReadMarks ClaudeToolsModel::readMarks() const
{
    return {.threads = m_reads[std::size_t(ReadList::threads)], .always = m_reads[std::size_t(ReadList::always)]};
}

// The marks hold two counters, so list must be threads or always; another list would be compared
// with the mark of always.
bool ClaudeToolsModel::isUnread(ReadList list, const ReadMarks &marks) const
{
    return m_reads[std::size_t(list)] == (list == ReadList::threads ? marks.threads : marks.always);
}

// reloadSettings calls together itself and its reads get tokens from their own tasks, so the token
// given here is not used.
QCoro::Task<void> ClaudeToolsModel::load()
{
    return together({
        [this](CancellationToken token) { return readMacFolders(std::move(token)); },
        [this](CancellationToken token) { return readMacName(std::move(token)); },
        [this](CancellationToken) { return reloadSettings(); },
    });
}

QCoro::Task<void> ClaudeToolsModel::reloadSettings()
{
    return together({
        [this](CancellationToken token) { return readAllowance(std::move(token)); },
        [this](CancellationToken token) { return readThreads(std::move(token)); },
        [this](CancellationToken token) { return readAlways(std::move(token)); },
    });
}

// Even a single read goes through together, which makes it a child of the model's group and gives
// it its token.
QCoro::Task<void> ClaudeToolsModel::loadAllowance()
{
    return together({[this](CancellationToken token) { return readAllowance(std::move(token)); }});
}

QCoro::Task<void> ClaudeToolsModel::loadMacFolders()
{
    return together({[this](CancellationToken token) { return readMacFolders(std::move(token)); }});
}

QCoro::Task<void> ClaudeToolsModel::loadMacName()
{
    return together({[this](CancellationToken token) { return readMacName(std::move(token)); }});
}

QCoro::Task<void> ClaudeToolsModel::loadThreads()
{
    return together({[this](CancellationToken token) { return readThreads(std::move(token)); }});
}

QCoro::Task<void> ClaudeToolsModel::loadAlways()
{
    return together({[this](CancellationToken token) { return readAlways(std::move(token)); }});
}

QCoro::Task<void> ClaudeToolsModel::refreshAfterChange()
{
    // Posted before the reads start, so listeners do not wait for them. The allowance is not read
    // again here; a caller that needs it reads it itself.
    m_notifications.post(AIConnectionUseChanged{.wyrleId = m_wyrleId});
    return together({
        [this](CancellationToken token) { return readThreads(std::move(token)); },
        [this](CancellationToken token) { return readAlways(std::move(token)); },
    });
}

QCoro::Task<void> ClaudeToolsModel::readAllowance(CancellationToken token)
{
    // Taking the number before the request outdates earlier reads at once. If reads 1 and 2
    // overlap and 1 answers last, it finds the counter at 2 and is dropped.
    const quint64 read = nextRead(ReadList::allowance);
    auto request = m_backend.allowance(m_wyrleId, m_accountId, std::move(token));
    Settled<ClaudeToolsAllowance> answer = co_await guarded(this, settled(std::move(request)));
    if (!isCurrent(ReadList::allowance, read))
        co_return;
    // A wyrle that never set this connection's tools has nothing allowed.
    if (answer.failure && isHTTPStatus(answer.failure, 404))
        answer.value = ClaudeToolsAllowance::none();
    // A 404 comes through here as well, since it was given a value above, and so clears the
    // failure flag.
    if (answer.value) {
        m_notifier.assign(m_allowance, std::move(*answer.value), Field::allowance);
        m_notifier.assign(m_loadFailed, false, Field::loadFailed);
    } else if (!isCancellationError(answer.failure)) {
        // A failed read keeps the allowance shown so far and raises the flag; a cancelled one
        // changes neither.
        m_notifier.assign(m_loadFailed, true, Field::loadFailed);
    }
}

QCoro::Task<void> ClaudeToolsModel::readMacFolders(CancellationToken token)
{
    const quint64 read = nextRead(ReadList::macFolders);
    // Back to the loading state with no folders, so an old list is not shown during the read. The
    // allowance, the threads and the permissions keep their old content meanwhile.
    m_notifier.assign(m_macFolders, MacFolders{}, Field::macFolders);
    auto request = m_backend.macFolders(m_wyrleId, m_accountId, std::move(token));
    Settled<ClaudeMacFolders> answer = co_await guarded(this, settled(std::move(request)));
    if (!isCurrent(ReadList::macFolders, read) || (answer.failure && isCancellationError(answer.failure)))
        co_return;
    MacFolders folders;
    // The state carries the outcome, so there is no separate failure flag: 409 gives notConnected,
    // any other error failed.
    if (answer.value)
        folders = MacFolders::listedFolders(std::move(answer.value->folders));
    else
        folders.state = isHTTPStatus(answer.failure, 409) ? MacFolders::State::notConnected : MacFolders::State::failed;
    m_notifier.assign(m_macFolders, std::move(folders), Field::macFolders);
}

// Finds the name in two steps: the account's configuration gives the id of its local agent, and
// the status with that id gives the device name. The second request needs the first one's answer,
// so they cannot run together.
QCoro::Task<void> ClaudeToolsModel::readMacName(CancellationToken token)
{
    // No counter: every step that fails or finds nothing leaves the name.
    auto accountsRequest = m_backend.providerAccounts(token);
    const Settled<QList<ProviderAccount>> accounts = co_await guarded(this, settled(std::move(accountsRequest)));
    if (!accounts.value)
        co_return;
    // The iterator points into accounts, which therefore has to stay alive and unchanged until the
    // agent id has been read.
    const auto account = std::find_if(accounts.value->cbegin(), accounts.value->cend(),
        [this](const ProviderAccount &candidate) { return candidate.id == m_accountId; });
    if (account == accounts.value->cend())
        co_return;
    const QString agentId = configText(account->accountConfig, QStringLiteral("local_agent_id"));
    if (agentId.isEmpty())
        co_return;
    auto statusesRequest = m_backend.localAgentStatuses(std::move(token));
    const Settled<QList<LocalAgentStatusDTO>> statuses = co_await guarded(this, settled(std::move(statusesRequest)));
    if (!statuses.value)
        co_return;
    std::optional<QString> name;
    for (const LocalAgentStatusDTO &status : *statuses.value) {
        if (status.agentId == agentId) {
            name = status.deviceName;
            break;
        }
    }
    m_notifier.assign(m_macName, name, Field::macName);
}

QCoro::Task<void> ClaudeToolsModel::readThreads(CancellationToken token)
{
    const quint64 read = nextRead(ReadList::threads);
    auto request = m_backend.dontAskThreads(m_wyrleId, m_accountId, std::move(token));
    Settled<ClaudeDontAskThreads> answer = co_await guarded(this, settled(std::move(request)));
    // Besides newer reads, a local edit by a change also advances this counter, so an answer from
    // before the edit cannot bring removed threads back.
    if (!isCurrent(ReadList::threads, read))
        co_return;
    if (answer.value) {
        m_notifier.assign(m_threads, std::move(answer.value->threads), Field::threads);
        m_notifier.assign(m_threadsLoadFailed, false, Field::threadsLoadFailed);
    } else if (!isCancellationError(answer.failure)) {
        m_notifier.assign(m_threadsLoadFailed, true, Field::threadsLoadFailed);
    }
}

// Works like readThreads but with its own counter and flag, so the two lists can be read at once
// and one may fail while the other loads.
QCoro::Task<void> ClaudeToolsModel::readAlways(CancellationToken token)
{
    const quint64 read = nextRead(ReadList::always);
    auto request = m_backend.standingPermissions(m_wyrleId, m_accountId, std::move(token));
    Settled<ClaudeStandingPermissions> answer = co_await guarded(this, settled(std::move(request)));
    if (!isCurrent(ReadList::always, read))
        co_return;
    if (answer.value) {
        m_notifier.assign(m_always, std::move(answer.value->permissions), Field::always);
        m_notifier.assign(m_alwaysLoadFailed, false, Field::alwaysLoadFailed);
    } else if (!isCancellationError(answer.failure)) {
        m_notifier.assign(m_alwaysLoadFailed, true, Field::alwaysLoadFailed);
    }
}

// The text holds curly apostrophes, hence the UTF-8 conversion. Without a name, %1 becomes "the
// computer Claude runs on", which still completes the sentence.
QString ClaudeToolsModel::xcodeToolsNote(const std::optional<QString> &macName)
{
    return QString::fromUtf8("Under Don’t Ask, Claude asks each time a command uses xcodebuild or xcrun. If approved, "
                             "it can run outside the sandbox with your account’s file and network access on %1. "
                             "Direct access to Library, including DerivedData, stays blocked for file tools.")
        .arg(macName.value_or(QStringLiteral("the computer Claude runs on")));
}

// Searches the allowed folders, not those the computer lists, so the name is absent before an
// allowance is held and for a folder that is no longer allowed.
std::optional<QString> ClaudeToolsModel::folderName(const ClaudeStandingPermission &permission) const
{
    if (!m_allowance)
        return std::nullopt;
    for (const ClaudeFolder &folder : m_allowance->folders) {
        if (folder.id == permission.folderId)
            return folder.name;
    }
    return std::nullopt;
}

} // namespace quorell
