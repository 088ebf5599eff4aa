#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/chat/ThreadMarkdownDocument.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class BackendUser;
class ChatService;
class Clipboard;
class SignedInAccount;
struct ChatMessage;
struct Role;
struct Thread;
struct User;
struct Wyrle;
struct WyrleMember;

// The outcome of the last copy, as the screens show it. A new notice gets a
// new id, even with the same message.
struct ThreadMarkdownExportNotice
{
    enum class Kind { success, failure };

    QUuid id{};
    Kind kind{Kind::success};
    QString message{};

    friend bool operator==(const ThreadMarkdownExportNotice &, const ThreadMarkdownExportNotice &) = default;
};

// A thread seen with something to copy, and the identity-service user it
// was seen under.
struct ThreadMarkdownReadableThread
{
    QString id{};
    QString accountId{};

    friend bool operator==(const ThreadMarkdownReadableThread &, const ThreadMarkdownReadableThread &) = default;
};

// Copies a whole thread to the clipboard as Markdown: one export at a time,
// built in the background, written only while it is still current and the
// same person is signed in, with a notice of the outcome. The sidebar, the
// menu bar and the narrow layout share one. Main thread only.
class ThreadMarkdownExportCoordinator final : public QObject
{
    Q_OBJECT

public:
    enum class Field { exportingThreadId, notice, readableThread };

    struct Dependencies
    {
        // Every message of a thread for that identity-service user, in one read.
        std::function<QCoro::Task<QList<ChatMessage>>(QString threadId, QString firebaseUserId,
            CancellationToken token)>
            loadMessages;
        std::function<QCoro::Task<QList<Role>>(QString wyrleId, CancellationToken token)> loadRoles;
        std::function<QCoro::Task<QList<WyrleMember>>(QString wyrleId, CancellationToken token)> loadMembers;
        std::function<std::optional<ThreadMarkdownExportIdentity>()> currentIdentity;
        // True when the clipboard took the text.
        std::function<bool(const QString &text)> writeClipboard;
    };

    // What the live dependencies are made of. Roles and members come from
    // their services' cached reads, without forcing a refresh.
    struct LiveCollaborators
    {
        ChatService &chat;
        Clipboard &clipboard;
        const SignedInAccount &signedIn;
        // The content's person, whose name labels the exporter.
        const BackendUser &backendUser;
        std::function<QCoro::Task<QList<Role>>(QString wyrleId, CancellationToken token)> loadRoles;
        std::function<QCoro::Task<QList<WyrleMember>>(QString wyrleId, CancellationToken token)> loadMembers;
    };
    static Dependencies liveDependencies(LiveCollaborators collaborators);
    // The exporter: absent without a signed-in identity-service user; labelled
    // by the backend user's trimmed name, else e-mail, else "You".
    static std::optional<ThreadMarkdownExportIdentity> exportIdentity(const std::optional<QString> &firebaseUserId,
        const std::optional<User> &user);

    explicit ThreadMarkdownExportCoordinator(Dependencies dependencies, QObject *parent = nullptr);
    // Drops a running export: nothing is written after the coordinator is gone.
    ~ThreadMarkdownExportCoordinator() override;

    const std::optional<QString> &exportingThreadId() const { return m_exportingThreadId; }
    const std::optional<ThreadMarkdownExportNotice> &notice() const { return m_notice; }
    const std::optional<ThreadMarkdownReadableThread> &readableThread() const { return m_readableThread; }

    // The screens clear the notice once shown.
    void clearNotice();
    // A thread screen reports the messages it holds for a thread.
    void noteLoadedMessages(const QList<ChatMessage> &messages, const QString &threadId);
    // Whether the copy commands are enabled for the thread in that wyrle.
    bool canCopyMarkdown(const Thread &thread, const Wyrle &wyrle) const;
    // Starts an export; true when it started.
    bool copyMarkdown(const Thread &thread, const Wyrle &wyrle);
    // Drops the running export and clears the state, without a notice.
    void cancel();

    // The document of the thread: its messages, the wyrle's agents and, in a
    // shared wyrle, its members, loaded through the given loaders. Fails with
    // a loader's error, Cancelled, or ThreadMarkdownExportError empty.
    static QCoro::Task<QString> makeMarkdown(Thread thread, Wyrle wyrle, ThreadMarkdownExportIdentity identity,
        Dependencies loaders, CancellationToken token);

Q_SIGNALS:
    // At once, once per real change.
    void changed(quorell::ThreadMarkdownExportCoordinator::Field field);

private:
    QCoro::Task<void> runExport(Thread thread, Wyrle wyrle, ThreadMarkdownExportIdentity identity, int generation,
        CancellationToken token);
    // Back to idle with the notice (or none), unless another export or a
    // cancel came since.
    void finishExport(int generation, std::optional<ThreadMarkdownExportNotice> notice);
    void setExportingThreadId(std::optional<QString> threadId);
    void setNotice(std::optional<ThreadMarkdownExportNotice> notice);
    void setReadableThread(std::optional<ThreadMarkdownReadableThread> readable);

    std::optional<QString> m_exportingThreadId;
    std::optional<ThreadMarkdownExportNotice> m_notice;
    Dependencies m_deps;
    std::optional<TaskHandle> m_operation;
    int m_generation = 0;
    std::optional<ThreadMarkdownReadableThread> m_readableThread;
    FieldNotifier<ThreadMarkdownExportCoordinator, Field> m_notifier{*this, &ThreadMarkdownExportCoordinator::changed};
};

} // namespace quorell
