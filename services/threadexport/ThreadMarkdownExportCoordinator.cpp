/*
 * Runs one Markdown export of a thread at a time, from the check that it may start to the notice
 * of its outcome. copyMarkdown raises the generation, marks the thread as exporting and starts
 * runExport, which has makeMarkdown load and build the document, writes the clipboard and ends in
 * finishExport. The generation ties each run to the state it may touch: starting, cancelling or
 * destroying raises it, and a run with an older number changes nothing. The loaders, the identity
 * and the clipboard are reached through the injected dependencies.
 */
#include "services/threadexport/ThreadMarkdownExportCoordinator.h"

#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "base/text/Whitespace.h"
#include "models/chat/ChatMessage.h"
#include "models/chat/ThreadMarkdownExportError.h"
#include "models/workspace/Members.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/User.h"
#include "models/workspace/Wyrle.h"
#include "platform/clipboard/Clipboard.h"
#include "services/account/BackendUser.h"
#include "services/auth/SignedInAccount.h"
#include "services/chat/ChatService.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace quorell {

namespace {

ThreadMarkdownExportNotice exportNotice(ThreadMarkdownExportNotice::Kind kind, QString message)
{
    return {.id = QUuid::createUuid(), .kind = kind, .message = std::move(message)};
}

// The failure notice says why when the export knows; a failed load gets one
// sentence for all.
ThreadMarkdownExportNotice failureNotice(const std::exception_ptr &failure)
{
    QString message;
    // An exception_ptr can be examined only by rethrowing it, so the throw and both handlers stay
    // inside this function.
    try {
        std::rethrow_exception(failure);
    } catch (const ThreadMarkdownExportError &error) {
        message = error.message();
    } catch (...) {
        message = QStringLiteral("The full thread couldn’t be copied. Your clipboard was left unchanged. Try again.");
    }
    return exportNotice(ThreadMarkdownExportNotice::Kind::failure, std::move(message));
}

} // namespace

ThreadMarkdownExportCoordinator::Dependencies ThreadMarkdownExportCoordinator::liveDependencies(
    LiveCollaborators collaborators)
{
    // The lambdas hold the chat service, the accounts and the clipboard by reference, so these
    // must outlive the dependencies. The two loaders are moved in.
    return {
        .loadMessages =
            [&chat = collaborators.chat](QString threadId, QString firebaseUserId, CancellationToken token) {
                return chat.loadAllMessages(std::move(threadId), std::move(firebaseUserId), std::move(token));
            },
        .loadRoles = std::move(collaborators.loadRoles),
        .loadMembers = std::move(collaborators.loadMembers),
        .currentIdentity =
            [&signedIn = collaborators.signedIn, &person = collaborators.backendUser] {
                return exportIdentity(signedIn.currentFirebaseUserID(), person.user());
            },
        .writeClipboard =
            [&clipboard = collaborators.clipboard](const QString &text) { return clipboard.setText(text, false); },
    };
}

std::optional<ThreadMarkdownExportIdentity> ThreadMarkdownExportCoordinator::exportIdentity(
    const std::optional<QString> &firebaseUserId, const std::optional<User> &user)
{
    if (!firebaseUserId)
        return std::nullopt;
    ThreadMarkdownExportIdentity identity{.firebaseUserId = *firebaseUserId, .userLabel = QStringLiteral("You")};
    if (user) {
        identity.userId = user->id;
        // A name of blanks alone counts as missing and falls through to the e-mail.
        if (std::optional<QString> name = text::trimmedNonEmpty(user->name))
            identity.userLabel = std::move(*name);
        else if (!user->email.isEmpty())
            identity.userLabel = user->email;
    }
    return identity;
}

ThreadMarkdownExportCoordinator::ThreadMarkdownExportCoordinator(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

ThreadMarkdownExportCoordinator::~ThreadMarkdownExportCoordinator()
{
    // The export may end inside the cancel: it must find itself superseded.
    ++m_generation;
    if (m_operation)
        m_operation->cancel();
}

void ThreadMarkdownExportCoordinator::clearNotice()
{
    setNotice(std::nullopt);
}

void ThreadMarkdownExportCoordinator::noteLoadedMessages(const QList<ChatMessage> &messages, const QString &threadId)
{
    const std::optional<ThreadMarkdownExportIdentity> identity = m_deps.currentIdentity();
    // An empty message list has no readable message either, so it clears the record, whichever
    // thread the record was for.
    if (!identity || std::none_of(messages.cbegin(), messages.cend(), isThreadMarkdownReadable)) {
        setReadableThread(std::nullopt);
        return;
    }
    setReadableThread(ThreadMarkdownReadableThread{.id = threadId, .accountId = identity->firebaseUserId});
}

bool ThreadMarkdownExportCoordinator::canCopyMarkdown(const Thread &thread, const Wyrle &wyrle) const
{
    // A message count of 1 or more is enough. With a count of 0, the thread must be the one last
    // reported as readable, under the user who is signed in now.
    const auto hasSomethingToCopy = [&] {
        if (thread.messageCount >= 1)
            return true;
        if (!m_readableThread || m_readableThread->id != thread.id)
            return false;
        const std::optional<ThreadMarkdownExportIdentity> identity = m_deps.currentIdentity();
        return identity && identity->firebaseUserId == m_readableThread->accountId;
    };
    // A thread without a wyrle id belongs to the default wyrle.
    const bool belongsToWyrle = thread.wyrleId ? *thread.wyrleId == wyrle.id : wyrle.isDefault;
    // A running export blocks copying for every thread, not just its own.
    return !m_exportingThreadId && belongsToWyrle && hasSomethingToCopy();
}

bool ThreadMarkdownExportCoordinator::copyMarkdown(const Thread &thread, const Wyrle &wyrle)
{
    if (!canCopyMarkdown(thread, wyrle))
        return false;
    // Checked again because canCopyMarkdown doesn't look at the identity when the message count
    // alone allows the copy.
    const std::optional<ThreadMarkdownExportIdentity> identity = m_deps.currentIdentity();
    if (!identity)
        return false;
    // The state is set before the task is started, so the run finds its own number current and a
    // second call is refused.
    const int generation = ++m_generation;
    setExportingThreadId(thread.id);
    setNotice(std::nullopt);
    // The thread, wyrle and identity are captured by value, since the caller's references may be
    // gone when the task runs.
    m_operation = startTaskLater([this, thread, wyrle, identity = *identity, generation](CancellationToken token) {
        return runExport(thread, wyrle, identity, generation, std::move(token));
    });
    return true;
}

void ThreadMarkdownExportCoordinator::cancel()
{
    // Raised before the cancel, as in the destructor. If the run had number 4, the generation is
    // now 5, and its finishExport(4) returns without touching the state cleared below.
    ++m_generation;
    if (m_operation)
        m_operation->cancel();
    m_operation.reset();
    setExportingThreadId(std::nullopt);
    setNotice(std::nullopt);
}

QCoro::Task<QString> ThreadMarkdownExportCoordinator::makeMarkdown(Thread thread, Wyrle wyrle,
    ThreadMarkdownExportIdentity identity, Dependencies loaders, CancellationToken token)
{
    // An export cancelled before it began sends no request.
    token.throwIfCancelled();
    // The loads run one after another, and the first to fail ends the export with its error.
    const QList<ChatMessage> messages = co_await loaders.loadMessages(thread.id, identity.firebaseUserId, token);
    const QList<Role> roles = co_await loaders.loadRoles(wyrle.id, token);
    // A personal wyrle's messages are all the exporter's: no members to ask for.
    const bool isShared = wyrle.wyrleType == WyrleType::shared;
    QList<WyrleMember> members;
    if (isShared)
        members = co_await loaders.loadMembers(wyrle.id, token);
    const ThreadMarkdownAttribution attribution =
        ThreadMarkdownAttribution::make(std::move(identity), roles, members, isShared, thread.agentName);
    co_return threadMarkdownDocument(thread, attribution, messages);
}

QCoro::Task<void> ThreadMarkdownExportCoordinator::runExport(Thread thread, Wyrle wyrle,
    ThreadMarkdownExportIdentity identity, int generation, CancellationToken token)
{
    // settled hands back the document or the error as a value, so both go through the checks
    // below. The identity is copied because it is compared again after the await.
    auto [document, failure] =
        co_await guarded(this, settled(makeMarkdown(std::move(thread), std::move(wyrle), identity, m_deps, token)));
    // The loads may finish although a cancel was asked for; that counts as cancelled, so the
    // document is not copied.
    if (!failure && token.isCancelled())
        failure = std::make_exception_ptr(Cancelled());
    // A cancellation ends without a notice. finishExport still returns the state to idle when this
    // run is the current one.
    if (failure && isCancellationError(failure)) {
        finishExport(generation, std::nullopt);
        co_return;
    }
    // A superseded run stops before the clipboard, and its state belongs to whoever raised the
    // generation.
    if (generation != m_generation)
        co_return;
    // Nothing reaches the clipboard of a person who was not the one copying.
    const std::optional<ThreadMarkdownExportIdentity> current = m_deps.currentIdentity();
    // After a change of user a load failure is dropped too, so the new person sees no notice of
    // someone else's export.
    if (!current || current->firebaseUserId != identity.firebaseUserId) {
        finishExport(generation, std::nullopt);
        co_return;
    }
    // The document is read only when there is no failure. A refused write becomes a failure with
    // its own message.
    if (!failure && !m_deps.writeClipboard(*document))
        failure =
            std::make_exception_ptr(ThreadMarkdownExportError(ThreadMarkdownExportError::Code::clipboardWriteFailed));
    finishExport(generation,
        failure ? failureNotice(failure)
                : exportNotice(ThreadMarkdownExportNotice::Kind::success,
                    QStringLiteral("The full thread was copied as Markdown.")));
}

void ThreadMarkdownExportCoordinator::finishExport(int generation, std::optional<ThreadMarkdownExportNotice> notice)
{
    // Guards the callers that have not compared the generation themselves, such as the
    // cancellation path.
    if (generation != m_generation)
        return;
    // The operation is cleared before the signals go out, so a listener that starts a new export
    // on them doesn't have its handle reset here.
    m_operation.reset();
    setExportingThreadId(std::nullopt);
    setNotice(std::move(notice));
}

void ThreadMarkdownExportCoordinator::setExportingThreadId(std::optional<QString> threadId)
{
    m_notifier.assign(m_exportingThreadId, std::move(threadId), Field::exportingThreadId);
}

void ThreadMarkdownExportCoordinator::setNotice(std::optional<ThreadMarkdownExportNotice> notice)
{
    m_notifier.assign(m_notice, std::move(notice), Field::notice);
}

void ThreadMarkdownExportCoordinator::setReadableThread(std::optional<ThreadMarkdownReadableThread> readable)
{
    m_notifier.assign(m_readableThread, std::move(readable), Field::readableThread);
}

} // namespace quorell
