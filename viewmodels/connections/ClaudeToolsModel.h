#pragma once

#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/ClaudeTools.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <array>
#include <functional>
#include <optional>

namespace quorell {

class ClaudeToolsBackend;
class NotificationBus;

// What the Claude helper of one AI connection may do in one wyrle: the
// folders, Don't Ask, Xcode tools and hosts of its allowance, the threads
// with Don't Ask on and the standing permissions; with the folders and the
// name of the computer it runs on. Each list has a read counter: only the
// last read started for a list may write it, and a change that edits a
// list locally advances its counter so that older reads drop their answer.
// No operation fails: outcomes land in the fields and the results.
class ClaudeToolsModel final : public QObject
{
    Q_OBJECT

public:
    // What the connected computer offers.
    struct MacFolders
    {
        enum class State { listed, loading, notConnected, failed };
        State state = State::loading;
        QList<ClaudeFolder> folders{}; // when listed

        static MacFolders listedFolders(QList<ClaudeFolder> folders) { return {State::listed, std::move(folders)}; }
        bool operator==(const MacFolders &) const = default;
    };

    enum class HostAddResult { added, notAHost, tooMany, failed };
    enum class DontAskOffResult { turnedOff, alreadyOff, failed };

    enum class Field {
        allowance,
        loadFailed,
        macFolders,
        macName,
        threads,
        always,
        threadsLoadFailed,
        alwaysLoadFailed,
        changing
    };

    static constexpr int maxNetworkHosts = 50;
    static constexpr int maxHostLength = 253;

    ClaudeToolsModel(QString wyrleId, QString accountId, ClaudeToolsBackend &backend, NotificationBus &notifications,
        QObject *parent = nullptr);
    ~ClaudeToolsModel() override;

    // --- reads (ClaudeToolsModel.cpp); each returns once its reads ended

    // The computer's folders, its name and the settings, all at once.
    QCoro::Task<void> load();
    // The allowance, the Don't Ask threads and the standing permissions.
    QCoro::Task<void> reloadSettings();
    QCoro::Task<void> loadAllowance();
    QCoro::Task<void> loadMacFolders();
    QCoro::Task<void> loadMacName();
    QCoro::Task<void> loadThreads();
    QCoro::Task<void> loadAlways();
    // Tells every view of the wyrle that its tools changed, then reads the
    // threads and the standing permissions again.
    QCoro::Task<void> refreshAfterChange();

    // --- changes (ClaudeToolsChanges.cpp); sent at once, nothing to save

    // False, sending nothing, without an allowance or while another
    // allowance change runs; otherwise whether the backend took it.
    QCoro::Task<bool> setFolder(ClaudeFolder folder, bool allowed);
    QCoro::Task<bool> setDontAsk(bool on);
    QCoro::Task<bool> setDeveloperTools(bool on);
    QCoro::Task<HostAddResult> addHost(QString typed);
    QCoro::Task<bool> removeHost(QString host);
    // A permission the backend no longer has counts as removed.
    QCoro::Task<bool> removeAlways(ClaudeStandingPermission permission);
    QCoro::Task<DontAskOffResult> turnOffDontAsk(QString threadId);

    // The host that addHost stores for the typed text: lowercased, without
    // blanks, a port or final dots; absent for a numeric address or a text
    // that is no host name (an optional "*." and two labels or more).
    static std::optional<QString> normalizedNetworkHost(const QString &typed);

    // The explanation under the Xcode and Simulators switch, naming the
    // computer Claude runs on.
    static QString xcodeToolsNote(const std::optional<QString> &macName);

    // The name of the allowed folder a standing permission belongs to.
    std::optional<QString> folderName(const ClaudeStandingPermission &permission) const;

    const std::optional<ClaudeToolsAllowance> &allowance() const { return m_allowance; }
    bool loadFailed() const { return m_loadFailed; }
    const MacFolders &macFolders() const { return m_macFolders; }
    const std::optional<QString> &macName() const { return m_macName; }
    const QList<ClaudeDontAskThread> &threads() const { return m_threads; }
    const QList<ClaudeStandingPermission> &always() const { return m_always; }
    bool threadsLoadFailed() const { return m_threadsLoadFailed; }
    bool alwaysLoadFailed() const { return m_alwaysLoadFailed; }
    // Keys of the changes running: "allowance", "always:" + permission id,
    // "thread:" + thread id.
    const QSet<QString> &changing() const { return m_changing; }

Q_SIGNALS:
    void changed(ClaudeToolsModel::Field field);

private:
    enum class ReadList { allowance, macFolders, threads, always };
    // The counters of the threads and the standing permissions before a change.
    struct ReadMarks
    {
        quint64 threads = 0;
        quint64 always = 0;
    };
    using Work = std::function<QCoro::Task<void>(CancellationToken)>;

    // Runs the works at once as children of the model; returns when all ended.
    QCoro::Task<void> together(QList<Work> works);
    quint64 nextRead(ReadList list);
    bool isCurrent(ReadList list, quint64 token) const { return m_reads[std::size_t(list)] == token; }
    ReadMarks readMarks() const;
    bool isUnread(ReadList list, const ReadMarks &marks) const;

    QCoro::Task<void> readAllowance(CancellationToken token);
    QCoro::Task<void> readMacFolders(CancellationToken token);
    QCoro::Task<void> readMacName(CancellationToken token);
    QCoro::Task<void> readThreads(CancellationToken token);
    QCoro::Task<void> readAlways(CancellationToken token);

    QCoro::Task<bool> applyAllowanceChange(QList<ClaudeFolder> folders, bool dontAsk,
        std::optional<bool> developerTools, std::optional<QStringList> networkHosts);
    QCoro::Task<bool> changeHosts(QStringList hosts);
    QCoro::Task<bool> sendAllowanceChange(ClaudeToolsChange change, CancellationToken token);
    QCoro::Task<bool> sendRemoval(ClaudeStandingPermission permission, CancellationToken token);
    QCoro::Task<DontAskOffResult> sendDontAskOff(QString threadId, CancellationToken token);
    template <typename Result>
    QCoro::Task<Result> runChange(QString key, Result refused,
        std::function<QCoro::Task<Result>(CancellationToken)> send);
    bool canChangeAllowance() const;

    FieldNotifier<ClaudeToolsModel, Field> m_notifier{*this, &ClaudeToolsModel::changed};
    const QString m_wyrleId;
    const QString m_accountId;
    ClaudeToolsBackend &m_backend;
    NotificationBus &m_notifications;
    std::optional<ClaudeToolsAllowance> m_allowance;
    bool m_loadFailed = false;
    MacFolders m_macFolders;
    std::optional<QString> m_macName;
    QList<ClaudeDontAskThread> m_threads;
    QList<ClaudeStandingPermission> m_always;
    bool m_threadsLoadFailed = false;
    bool m_alwaysLoadFailed = false;
    QSet<QString> m_changing;
    std::array<quint64, 4> m_reads{}; // by ReadList
    TaskGroup m_tasks;
};

} // namespace quorell
