#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"
#include "localagent/claude/ClaudeHelperClient.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class APIClient;
class Clock;

// Relays one turn that runs in the Claude helper app to the backend, fact by
// fact: it long-polls the helper for the turn's facts and takes each new one
// once, queues them by their position p, pushes the queue in order in
// batches of at most 200 to the turn's facts endpoint (retrying with
// back-off until the backend has them; an expired run key pauses pushing
// until the next fact), keeps the backend's view of the
// turn alive while nothing happens, and turns a lost helper or a vanished
// folder into a terminal fact. It ends when the helper is done and the
// backend has every fact, or when the backend says the turn is over; then
// it asks the helper to stop unless the helper is done already.
//
// Made with std::make_shared: each loop holds the run while it runs, so a
// run ends only by finishing or being cancelled. Main thread only.
class ClaudeAgentRun final : public std::enable_shared_from_this<ClaudeAgentRun>
{
public:
    // Posts {"events": events} to the turn's facts endpoint; the reply's
    // "status". Fails with the API client's errors.
    using PushFacts = std::function<QCoro::Task<QString>(QString turnId, QJsonArray events, CancellationToken)>;
    // Called once, when the run finishes.
    using FinishedHook = std::function<void(ClaudeAgentRun &)>;

    struct Dependencies
    {
        ClaudeHelperClient helper;
        PushFacts pushFacts;
        Clock &clock;

        // The facts endpoint of the turn through the API client.
        static PushFacts livePushFacts(APIClient &api);
    };

    // A fact waiting for the backend: its position and its event
    // {"kind", "data"}.
    struct Fact
    {
        qint64 p = 0;
        // Empty while mergedText stands for the event.
        QJsonObject event{};
        // The delta of unsent "text" events merged into one, written as an
        // event only when sent: each merge appends to it rather than copying
        // the whole text again.
        std::optional<QString> mergedText{};

        // {"kind", "data"} as the backend takes it.
        QJsonObject wireEvent() const;

        friend bool operator==(const Fact &a, const Fact &b) { return a.p == b.p && a.wireEvent() == b.wireEvent(); }
    };

    // One allowed folder as the relay lists it.
    struct FolderEntry
    {
        // The folder's UUID as text.
        QString id{};
        QString path{};

        friend bool operator==(const FolderEntry &, const FolderEntry &) = default;
    };

    // The most facts held while the backend takes none.
    static constexpr qsizetype maximumPending = 10'000;

    ClaudeAgentRun(QString turnId, std::optional<QString> folderId, Dependencies dependencies, FinishedHook onFinished);
    ~ClaudeAgentRun();
    ClaudeAgentRun(const ClaudeAgentRun &) = delete;
    ClaudeAgentRun &operator=(const ClaudeAgentRun &) = delete;

    const QString &turnId() const { return m_turnId; }
    const std::optional<QString> &folderId() const { return m_folderId; }
    const ClaudeHelperClient &helper() const { return m_deps.helper; }

    const QList<Fact> &pending() const { return m_pending; }
    qint64 sentThroughP() const { return m_sentThroughP; }
    const std::optional<Fact> &lastSent() const { return m_lastSent; }
    qint64 cursor() const { return m_cursor; }
    bool isPolling() const { return m_isPolling; }
    bool didFinish() const { return m_didFinish; }
    // The helper needs no stop request.
    bool helperDone() const { return m_helperDone; }
    bool isFailingFolderUnavailable() const { return m_isFailingFolderUnavailable; }

    // Starts the poll and keep-alive loops (after this call returns);
    // nothing once the run has finished.
    void start();
    // Marks the run finished and cancels its loops; sends nothing.
    void cancel();
    // The turn's folder is no longer granted: stops polling, queues the
    // "claude_folder_unavailable" terminal fact and asks the helper to stop
    // the turn, once; nothing after the run finished or the helper was done.
    QCoro::Task<void> failFolderUnavailable();

    // The helper's turn request with its folder entry: unchanged without a
    // "folder_id" (absent, null or ""); nothing when "folder_id" is of
    // another type, local tools are off, no entry has that id or its path
    // is no usable folder. A usable one adds "folder" and copies
    // "permissions" (string), "grants" (array), "developer_tools" (Boolean)
    // and "network_hosts" (array of strings) from the arguments.
    static std::optional<QJsonObject> folderEntry(QJsonObject turnRequest, const QJsonObject &arguments,
        bool isUserEnabled, const QList<FolderEntry> &folders, const QString &homeDirectory);
    // A folder there, not reached through more links than the checks
    // follow, and no place local tools refuse.
    static bool isUsableFolder(const QString &path, const QString &homeDirectory);

    // The delta of a "text" event whose data carries one as a string: such
    // events merge while unsent, the older delta, then the newer.
    static std::optional<QString> textDelta(const QJsonObject &event);

private:
    void enqueue(qint64 p, QJsonObject event);
    void append(Fact fact);
    // Appends newer's delta to older when both are text; false otherwise.
    static bool mergeText(Fact &older, const QJsonObject &newer);
    void finish();
    void failWithHelperError();
    void queueTerminal(QLatin1StringView errorCode);
    bool isPushing() const;
    // A stop request the run does not wait for; its outcome is dropped.
    void requestHelperStop() const;

    // The loops (ClaudeAgentRunPolling.cpp, ClaudeAgentRunPushing.cpp).
    QCoro::Task<void> pollLoop(CancellationToken token);
    QCoro::Task<void> pushLoop(CancellationToken token);
    QCoro::Task<void> keepAliveLoop(CancellationToken token);
    template <typename Loop>
    TaskHandle startLoop(Loop loop);

    const QString m_turnId;
    const std::optional<QString> m_folderId;
    Dependencies m_deps;
    FinishedHook m_onFinished;

    QList<Fact> m_pending{};
    qint64 m_sentThroughP = 0;
    std::optional<Fact> m_lastSent{};
    qint64 m_cursor = 0;
    std::optional<TaskHandle> m_pollTask{};
    std::optional<TaskHandle> m_pushTask{};
    std::optional<TaskHandle> m_keepAliveTask{};
    bool m_isPolling = false;
    bool m_didFinish = false;
    bool m_helperDone = false;
    bool m_isFailingFolderUnavailable = false;
};

} // namespace quorell
