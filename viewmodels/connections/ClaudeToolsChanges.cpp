/*
 * Sends changes to the allowance, the standing permissions and the threads with Don't Ask on, then
 * brings the model's fields in line with the answer. The allowance setters copy the held
 * allowance, alter one part and go through applyAllowanceChange; the other two changes call
 * runChange themselves. runChange keeps a key in m_changing for as long as the send runs. The send
 * functions take read marks before the request, so that an answer edits a list only if no newer
 * read of it has begun, and after an accepted change refreshAfterChange reads both lists again.
 */
#include "viewmodels/connections/ClaudeToolsModel.h"

#include "api/client/APIError.h"
#include "base/async/GuardedAwait.h"
#include "viewmodels/connections/ClaudeToolsBackend.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <algorithm>
#include <memory>

namespace quorell {

namespace {

// Named values: GCC 12 destroys temporaries converted inside a co_await twice.
const QString claudeToolsAllowanceKey = QStringLiteral("allowance");
// Passed by the setters that leave the developer tools alone; absent is distinct from false, which
// setDeveloperTools sends to turn them off.
constexpr std::optional<bool> noDeveloperToolsChange{};
const std::optional<QStringList> noHostsChange{};

} // namespace

std::optional<QString> ClaudeToolsModel::normalizedNetworkHost(const QString &typed)
{
    static const QRegularExpression port(QStringLiteral(":[0-9]{1,5}\\z"));
    // Each label has 1 to 63 characters (1 + 61 + 1) and neither starts nor ends with a hyphen.
    // The repeated last group demands a second label, so a single word is no host.
    static const QRegularExpression hostName(QStringLiteral(
        "^(?:\\*\\.)?[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?(?:\\.[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?)+\\z"));
    QString host = typed.trimmed().toLower();
    // The port goes before the dots, because it can hide them: "Docs.Sample.:443" becomes
    // "docs.sample." here and "docs.sample" after the loop.
    host.remove(port);
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host.size() > maxHostLength)
        return std::nullopt;
    const QStringList labels = host.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (labels.isEmpty())
        return std::nullopt;
    const QString &last = labels.last();
    // The pattern below accepts labels made of digits, so numeric addresses have to be turned away
    // here, by their last label.
    if (std::all_of(last.cbegin(), last.cend(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    if (!hostName.match(host).hasMatch())
        return std::nullopt;
    return host;
}

// Runs send under the key and returns its answer, or refused when the key is already taken. The
// key is inserted before the first suspension, so no second call can slip in between the check and
// the insert.
template <typename Result>
QCoro::Task<Result> ClaudeToolsModel::runChange(QString key, Result refused,
    std::function<QCoro::Task<Result>(CancellationToken)> send)
{
    // One change per key at a time; a second one is refused, never queued.
    if (m_changing.contains(key))
        co_return refused;
    m_changing.insert(key);
    m_notifier.notify(Field::changing);
    // Starts out as refused, so work that ends without an answer still leaves a result to return.
    // It is shared because the work writes it from another coroutine.
    const auto result = std::make_shared<Result>(refused);
    // A child of the model's group, so that the request ends with the model.
    QList<Work> work{[send = std::move(send), result](CancellationToken token) -> QCoro::Task<void> {
        *result = co_await send(std::move(token));
    }};
    co_await together(std::move(work));
    // The send functions await their own follow-up reads, so the key is freed only after those
    // have ended too.
    m_changing.remove(key);
    m_notifier.notify(Field::changing);
    co_return *result;
}

// The setters build on the held allowance, so there must be one. sendAllowanceChange clears it
// when the outcome is unknown, and changes are then refused until a read brings it back.
bool ClaudeToolsModel::canChangeAllowance() const
{
    return m_allowance && !m_changing.contains(claudeToolsAllowanceKey);
}

QCoro::Task<bool> ClaudeToolsModel::setFolder(ClaudeFolder folder, bool allowed)
{
    if (!canChangeAllowance())
        co_return false;
    QList<ClaudeFolder> folders = m_allowance->folders;
    // Removing first keeps one entry per id: allowing a folder that is already allowed moves it to
    // the end with the new data.
    folders.removeIf([&folder](const ClaudeFolder &candidate) { return candidate.id == folder.id; });
    if (allowed)
        folders.append(folder);
    // Folders and Don't Ask have no "unchanged" value in the calls here, so the held ones go along
    // with every change.
    const bool dontAsk = m_allowance->dontAsk;
    co_return co_await applyAllowanceChange(std::move(folders), dontAsk, noDeveloperToolsChange, noHostsChange);
}

QCoro::Task<bool> ClaudeToolsModel::setDontAsk(bool on)
{
    if (!canChangeAllowance())
        co_return false;
    QList<ClaudeFolder> folders = m_allowance->folders;
    co_return co_await applyAllowanceChange(std::move(folders), on, noDeveloperToolsChange, noHostsChange);
}

QCoro::Task<bool> ClaudeToolsModel::setDeveloperTools(bool on)
{
    if (!canChangeAllowance())
        co_return false;
    QList<ClaudeFolder> folders = m_allowance->folders;
    const bool dontAsk = m_allowance->dontAsk;
    const std::optional<bool> developerTools = on;
    co_return co_await applyAllowanceChange(std::move(folders), dontAsk, developerTools, noHostsChange);
}

QCoro::Task<ClaudeToolsModel::HostAddResult> ClaudeToolsModel::addHost(QString typed)
{
    const std::optional<QString> host = normalizedNetworkHost(typed);
    // The text is judged before canChangeAllowance, so a bad host is reported as such even while
    // another change runs.
    if (!host)
        co_return HostAddResult::notAHost;
    if (!canChangeAllowance())
        co_return HostAddResult::failed;
    QStringList hosts = m_allowance->networkHosts;
    // Checked before the limit, so a full list still answers added for a host it holds; nothing is
    // sent.
    if (hosts.contains(*host))
        co_return HostAddResult::added;
    // With a limit of 50, a list of 49 may grow (49 > 49 is false) and a list of 50 may not.
    if (hosts.size() > maxNetworkHosts - 1)
        co_return HostAddResult::tooMany;
    hosts.append(*host);
    if (!co_await changeHosts(std::move(hosts)))
        co_return HostAddResult::failed;
    co_return HostAddResult::added;
}

// Reads m_allowance unchecked: callers must have passed canChangeAllowance, with no suspension in
// between.
QCoro::Task<bool> ClaudeToolsModel::changeHosts(QStringList hosts)
{
    QList<ClaudeFolder> folders = m_allowance->folders;
    const bool dontAsk = m_allowance->dontAsk;
    std::optional<QStringList> networkHosts = std::move(hosts);
    co_return co_await applyAllowanceChange(std::move(folders), dontAsk, noDeveloperToolsChange,
        std::move(networkHosts));
}

QCoro::Task<bool> ClaudeToolsModel::removeHost(QString host)
{
    if (!canChangeAllowance())
        co_return false;
    QStringList hosts = m_allowance->networkHosts;
    // The match is exact and the text is not normalized, so pass the host as the allowance stores
    // it.
    hosts.removeAll(host);
    co_return co_await changeHosts(std::move(hosts));
}

QCoro::Task<bool> ClaudeToolsModel::applyAllowanceChange(QList<ClaudeFolder> folders, bool dontAsk,
    std::optional<bool> developerTools, std::optional<QStringList> networkHosts)
{
    ClaudeToolsChange change{.folders = std::move(folders),
        .dontAsk = dontAsk,
        .developerTools = developerTools,
        .networkHosts = std::move(networkHosts)};
    std::function<QCoro::Task<bool>(CancellationToken)> send = [this, change](CancellationToken token) {
        // The change is passed by value, so the coroutine has its own copy across its awaits.
        return sendAllowanceChange(change, std::move(token));
    };
    co_return co_await runChange<bool>(claudeToolsAllowanceKey, false, std::move(send));
}

QCoro::Task<bool> ClaudeToolsModel::sendAllowanceChange(ClaudeToolsChange change, CancellationToken token)
{
    // Kept to find out which folders the answer no longer has.
    const std::optional<ClaudeToolsAllowance> previous = m_allowance;
    // An allowance read in flight is stale from here on.
    const quint64 read = nextRead(ReadList::allowance);
    const ReadMarks marks = readMarks();
    auto request = m_backend.changeAllowance(m_wyrleId, m_accountId, std::move(change), token);
    Settled<ClaudeToolsAllowance> answer = co_await guarded(this, settled(std::move(request)));
    // Clearing the allowance blocks further changes even if the read below fails.
    if (!answer.value || !isCurrent(ReadList::allowance, read)) {
        // Unknown what the backend holds now, or a newer read knows better.
        m_notifier.assign(m_allowance, std::nullopt, Field::allowance);
        co_await readAllowance(token);
        co_await refreshAfterChange();
        // When only a newer read got in the way, the backend did take the change, so the result is
        // still true.
        co_return !answer.failure;
    }
    m_notifier.assign(m_allowance, *answer.value, Field::allowance);
    QSet<QString> kept;
    for (const ClaudeFolder &folder : answer.value->folders)
        kept.insert(folder.id);
    QSet<QString> removed;
    // If A and B were allowed and the answer holds A, removed is {B}, and the standing permissions
    // of B are dropped below.
    for (const ClaudeFolder &folder : previous ? previous->folders : QList<ClaudeFolder>{}) {
        if (!kept.contains(folder.id))
            removed.insert(folder.id);
    }
    // With the mark and the counter both at 3, no read has begun since, so the list is edited and
    // the counter goes to 4; a read still in flight as number 3 then drops its answer. A counter
    // already at 4 means that a newer read will fill the list.
    if (!removed.isEmpty() && isUnread(ReadList::always, marks)) {
        nextRead(ReadList::always);
        if (m_always.removeIf([&removed](const ClaudeStandingPermission &p) { return removed.contains(p.folderId); }))
            m_notifier.notify(Field::always);
    }
    if (!answer.value->dontAsk && isUnread(ReadList::threads, marks)) {
        nextRead(ReadList::threads);
        m_notifier.assign(m_threads, QList<ClaudeDontAskThread>{}, Field::threads);
    }
    co_await refreshAfterChange();
    co_return true;
}

QCoro::Task<bool> ClaudeToolsModel::removeAlways(ClaudeStandingPermission permission)
{
    // The prefix keeps permission ids and thread ids apart in the shared set, and a key per
    // permission lets several removals run side by side.
    QString key = QStringLiteral("always:") + permission.id;
    std::function<QCoro::Task<bool>(CancellationToken)> send = [this, permission](CancellationToken token) {
        return sendRemoval(permission, std::move(token));
    };
    co_return co_await runChange<bool>(std::move(key), false, std::move(send));
}

QCoro::Task<bool> ClaudeToolsModel::sendRemoval(ClaudeStandingPermission permission, CancellationToken token)
{
    const ReadMarks marks = readMarks();
    auto request = m_backend.removeStandingPermission(m_wyrleId, m_accountId, permission.id, std::move(token));
    const Settled<void> answer = co_await guarded(this, settled(std::move(request)));
    // Gone already is what was asked for.
    if (answer.failure && !isHTTPStatus(answer.failure, 404))
        co_return false;
    if (isUnread(ReadList::always, marks)) {
        nextRead(ReadList::always);
        if (m_always.removeIf([&permission](const ClaudeStandingPermission &p) { return p.id == permission.id; }))
            m_notifier.notify(Field::always);
    }
    co_await refreshAfterChange();
    co_return true;
}

QCoro::Task<ClaudeToolsModel::DontAskOffResult> ClaudeToolsModel::turnOffDontAsk(QString threadId)
{
    QString key = QStringLiteral("thread:") + threadId;
    std::function<QCoro::Task<DontAskOffResult>(CancellationToken)> send = [this, threadId](CancellationToken token) {
        return sendDontAskOff(threadId, std::move(token));
    };
    // A second call for the same thread while the first runs also answers failed, the refused
    // value here.
    co_return co_await runChange<DontAskOffResult>(std::move(key), DontAskOffResult::failed, std::move(send));
}

QCoro::Task<ClaudeToolsModel::DontAskOffResult> ClaudeToolsModel::sendDontAskOff(QString threadId,
    CancellationToken token)
{
    const ReadMarks marks = readMarks();
    // The thread service queues it behind the thread's earlier saves.
    auto request = m_backend.turnOffDontAsk(threadId);
    const Settled<bool> answer = co_await guarded(this, settled(std::move(request)));
    // It is unknown whether the thread was lowered, so the list is read again. The token serves
    // only this read; the backend call takes none.
    if (!answer.value) {
        co_await readThreads(std::move(token));
        co_return DontAskOffResult::failed;
    }
    // False means there was nothing to lower, so the list is not edited here, but the refresh
    // below still reads it again.
    const bool saved = *answer.value;
    if (saved && isUnread(ReadList::threads, marks)) {
        nextRead(ReadList::threads);
        if (m_threads.removeIf([&threadId](const ClaudeDontAskThread &t) { return t.threadId == threadId; }))
            m_notifier.notify(Field::threads);
    }
    co_await refreshAfterChange();
    co_return saved ? DontAskOffResult::turnedOff : DontAskOffResult::alreadyOff;
}

} // namespace quorell
