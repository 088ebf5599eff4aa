/*
 * Loads a thread's messages page by page into the shared message list. The first load and a reload
 * each take a new m_messageLoadGeneration before they wait and show their page only if that number
 * is still current; a request for older messages leaves the number alone but drops its page when
 * it has changed. Both newest-page paths end in applyNewestPage, which restores reply links, fills
 * the cache and starts the follow-ups. The view model can go away during a wait, so members are
 * used afterwards only behind guarded or a check of self.
 */
#include "viewmodels/chat/ChatPages.h"

#include "api/client/APIError.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "viewmodels/chat/ChatLog.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatReplyLinkage.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>

namespace quorell {

namespace {

using Field = ChatViewModel::Field;
using Outcome = Journeys::ConversationOutcome;

// The opening journey after a newest-page load failed: "left" when our own
// load was cancelled; "not loaded" when the load was still the current one
// and did not merely report a cancellation. A screen that went away ended it
// as it went.
void endOpeningAfterFailedPage(Journeys &journeys, const std::optional<Journeys::ConversationInterval> &opening,
    bool isCurrent, const std::exception_ptr &error)
{
    // A superseded load that failed for another reason ends nothing here, so the newer load can
    // still report how the opening went.
    if (isCancelled(error))
        journeys.endOpenConversation(opening, Outcome::left);
    else if (isCurrent && !isCancellationError(error))
        journeys.endOpenConversation(opening, Outcome::notLoaded);
}

QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

void ChatPages::setOldestMessageId(std::optional<QString> id)
{
    m_notifier.assign(m_oldestMessageId, std::move(id), Field::oldestMessageId);
}

// Turns a failure into a value, so callers can first check whether their load is still current;
// either page or error is set, not both. It is static and takes its arguments by value, so it
// needs no living ChatPages while it waits.
QCoro::Task<ChatPages::NewestPageAnswer> ChatPages::requestNewestPage(
    std::function<QCoro::Task<QList<ChatMessage>>(QString, int, std::optional<QString>)> loadMessages, QString threadId)
{
    NewestPageAnswer answer;
    try {
        answer.page = co_await loadMessages(std::move(threadId), ChatViewModel::pageSize, std::nullopt);
    } catch (...) {
        answer.error = std::current_exception();
    }
    co_return answer;
}

QCoro::Task<void> ChatPages::loadInitialMessages()
{
    const QPointer<ChatViewModel> self(&m_chat.facade());
    Journeys &journeys = m_chat.services().journeys;
    const QString threadId = m_chat.thread().id;
    const auto loadMessages = m_chat.dependencies().loadMessages;

    m_chat.messageList().holdPendingMessageForPage(std::nullopt);
    // Two counters, because a reload raises the generation but not the count. If a reload starts
    // while the first load waits, the generation goes from 1 to 2 and the count stays 1: the first
    // load drops its page, yet still clears isInitialLoading below.
    const qint64 generation = ++m_messageLoadGeneration;
    const qint64 count = ++m_initialLoadCount;
    const std::optional<Journeys::ConversationInterval> opening = m_openingConversation;
    m_notifier.assign(m_isInitialLoading, true, Field::isInitialLoading);
    if (m_chat.messageList().showCachedMessages())
        journeys.endOpenConversation(opening, Outcome::messagesOnDevice);

    NewestPageAnswer answer = co_await guarded(self, requestNewestPage(loadMessages, threadId));
    std::optional<QList<ChatMessage>> &page = answer.page;
    const std::exception_ptr error = answer.error;

    const bool isCurrent = generation == m_messageLoadGeneration;
    if (page && isCurrent) {
        NewestPageLoad load{.generation = generation, .opening = opening};
        co_await guarded(self, applyNewestPage(std::move(*page), std::move(load)));
    } else if (error) {
        endOpeningAfterFailedPage(journeys, opening, isCurrent, error);
        if (isCurrent) {
            qCInfo(lcChat).noquote() << "Initial message page load failed.";
            // This makes loadMoreMessagesIfNeeded return at once until a later page sets the flag
            // again.
            m_notifier.assign(m_hasMoreMessages, false, Field::hasMoreMessages);
        }
    }

    // Only the latest first-page load ends the first-load state.
    if (count == m_initialLoadCount) {
        // Reached after a failure as well, so didLoadInitialMessages says that the attempt is
        // over, not that a page arrived. After a success it waits for the reply previews too, and
        // until then no older page can be requested.
        m_notifier.assign(m_isInitialLoading, false, Field::isInitialLoading);
        m_notifier.assign(m_didLoadInitialMessages, true, Field::didLoadInitialMessages);
    }
}

QCoro::Task<MessagePageReloadOutcome> ChatPages::reloadLatestMessages(std::optional<ChatMessage> pending)
{
    const QPointer<ChatViewModel> self(&m_chat.facade());
    Journeys &journeys = m_chat.services().journeys;
    const QString threadId = m_chat.thread().id;
    const auto loadMessages = m_chat.dependencies().loadMessages;

    m_chat.messageList().holdPendingMessageForPage(pending);
    const qint64 generation = ++m_messageLoadGeneration;
    const std::optional<Journeys::ConversationInterval> opening = m_openingConversation;

    // Awaited without guarded, because the caller gets an outcome even when the view model is
    // gone. Until self has been checked, only locals may be used below.
    NewestPageAnswer answer = co_await requestNewestPage(loadMessages, threadId);
    std::optional<QList<ChatMessage>> &page = answer.page;
    const std::exception_ptr error = answer.error;

    // Errors are handled before the generation is compared, so a superseded reload that failed
    // reports failed or threadNotFound rather than superseded.
    if (error) {
        if (self)
            endOpeningAfterFailedPage(journeys, opening, generation == m_messageLoadGeneration, error);
        qCInfo(lcChat).noquote() << "Message page reload failed.";
        co_return isHTTPStatus(error, 404) ? MessagePageReloadOutcome::threadNotFound
                                           : MessagePageReloadOutcome::failed;
    }
    if (!self)
        co_return MessagePageReloadOutcome::superseded;
    if (generation != m_messageLoadGeneration)
        co_return MessagePageReloadOutcome::superseded;

    // Named, not a braced temporary: this compiler destroys a braced
    // argument of an awaited call twice.
    NewestPageLoad load{.generation = generation,
        .opening = opening,
        .isReload = true,
        .heldPending = m_chat.messageList().pendingMessageAwaitingPage()};
    // The message the list still holds comes first; the caller's copy serves only when the list
    // holds none.
    if (!load.heldPending)
        load.heldPending = std::move(pending);
    co_await applyNewestPage(std::move(*page), std::move(load));
    co_return MessagePageReloadOutcome::loaded;
}

QCoro::Task<void> ChatPages::applyNewestPage(QList<ChatMessage> page, NewestPageLoad load)
{
    const QString threadId = m_chat.thread().id;
    UserDefaults &defaults = m_chat.services().defaults;

    m_chat.messageList().reportPersistedMessages(page);
    // Copied before setMessages replaces the list, since both the carried reply links and the
    // parent previews are looked up in the messages that the page pushes out.
    const QList<ChatMessage> previous = m_chat.messageList().messages();
    // Stored links are applied first and carried ones second. Each step fills only a missing
    // parent, so a link in the page wins over a stored one, and a stored one over a carried one.
    const QList<ChatMessage> linked =
        carryReplyLinkage(applyStoredReplyLinkage(defaults, m_chat.accountFirebaseUserID(), threadId, page), previous,
            m_chat.messageList().pendingMessageAwaitingPage(), m_chat.currentUserId());
    // The page replaces everything shown, older pages included; only what
    // still awaits a page is added back.
    m_chat.messageList().setMessages(m_chat.messageList().withMessagesAwaitingPage(linked));
    m_chat.messagesDidChange();

    m_chat.services().recordEvidenceFromMessages(m_chat.messageList().messages(), m_chat.accountFirebaseUserID());
    if (const auto &context = m_chat.messageCacheContext())
        m_chat.dependencies().storeMessages(threadId, m_chat.messageList().messages(), *context);
    // Read from the page, not from the shown list, which may also hold messages still awaiting a
    // page. This id is the cursor for the next older page.
    setOldestMessageId(page.isEmpty() ? std::nullopt : std::optional<QString>(page.first().id));
    // A full page is taken to mean that more exist. A thread of exactly pageSize messages
    // therefore costs one more request, whose empty answer clears the flag.
    m_notifier.assign(m_hasMoreMessages, page.size() == ChatViewModel::pageSize, Field::hasMoreMessages);
    persistReplyLinkage(defaults, m_chat.accountFirebaseUserID(), threadId, m_chat.messageList().messages());
    if (load.isReload)
        m_chat.messageList().setReplyParentPreviews(
            updatedReplyParentPreviews(previous, load.heldPending, m_chat.messageList().replyParentPreviews()));

    if (load.generation == m_messageLoadGeneration)
        m_chat.services().journeys.endOpenConversation(load.opening, Outcome::messagesFetched);
    // This only queues a task and does not wait for it. A late message that is started or refused
    // leads to a reload, which comes back here; the refused id is remembered, which keeps that
    // from repeating for the same message.
    startLateMessageIfNeeded();
    co_await loadMissingReplyParentPreviews();
}

QCoro::Task<std::optional<QString>> ChatPages::loadMoreMessagesIfNeeded()
{
    qCInfo(lcChat).noquote() << QStringLiteral(
        "⬆️ ChatViewModel.loadMoreMessagesIfNeeded isInitialLoading=%1 isLoadingMore=%2 hasMoreMessages=%3 oldest=%4")
                                    .arg(flagText(m_isInitialLoading), flagText(m_isLoadingMore),
                                        flagText(m_hasMoreMessages), m_oldestMessageId.value_or(QStringLiteral("nil")));
    // No wait lies between this check and setting m_isLoadingMore, so two calls cannot both pass
    // and send the same cursor.
    if (m_isInitialLoading || m_isLoadingMore || !m_hasMoreMessages || !m_oldestMessageId
        || m_chat.messageList().messages().isEmpty())
        co_return std::nullopt;

    const QPointer<ChatViewModel> self(&m_chat.facade());
    const ChatViewModelDependencies &dependencies = m_chat.dependencies();
    const auto loadMessages = dependencies.loadMessages;
    // A newest page, or a store refilled, that arrives while the older page
    // is on its way makes it stale: put in front of the new list it would
    // leave a gap.
    const qint64 generation = m_messageLoadGeneration;
    const std::optional<WorkspaceAccountMutationContext> context = dependencies.messageCacheContext();
    const auto isStale = [&] {
        return generation != m_messageLoadGeneration || dependencies.messageCacheContext() != context;
    };

    m_notifier.assign(m_isLoadingMore, true, Field::isLoadingMore);
    QList<ChatMessage> page;
    try {
        page = co_await guarded(self, loadMessages(m_chat.thread().id, ChatViewModel::pageSize, m_oldestMessageId));
    } catch (...) {
        if (!self)
            co_return std::nullopt;
        qCInfo(lcChat).noquote() << "Older message page load failed.";
        m_notifier.assign(m_isLoadingMore, false, Field::isLoadingMore);
        co_return std::nullopt;
    }
    const bool stale = isStale();
    // An empty page that is still valid means the start of the thread was reached. A stale one
    // says nothing about the list now shown, so hasMoreMessages keeps the value the newer load
    // gave it.
    if (stale || page.isEmpty()) {
        if (!stale)
            m_notifier.assign(m_hasMoreMessages, false, Field::hasMoreMessages);
        m_notifier.assign(m_isLoadingMore, false, Field::isLoadingMore);
        co_return std::nullopt;
    }

    std::optional<QString> anchor;
    if (!m_chat.messageList().messages().isEmpty()) {
        // Must be read before putInFront changes which message is first. With c and d shown and a
        // and b arriving, the anchor is c and the oldest id becomes a. Both scroll fields stay set
        // until clearPendingScrollAnchor.
        anchor = m_chat.messageList().messages().first().id;
        m_notifier.assign(m_isPrependingMessages, true, Field::isPrependingMessages);
        m_notifier.assign(m_pendingScrollAnchorId, anchor, Field::pendingScrollAnchorId);
    }
    m_chat.messageList().putInFront(page);
    m_chat.messagesDidChange();
    const QList<ChatMessage> &messages = m_chat.messageList().messages();
    setOldestMessageId(messages.isEmpty() ? std::nullopt : std::optional<QString>(messages.first().id));
    m_notifier.assign(m_hasMoreMessages, page.size() == ChatViewModel::pageSize, Field::hasMoreMessages);

    co_await guarded(self, loadMissingReplyParentPreviews());
    // Cleared only after the previews are done, so no other older page is requested while they
    // load.
    m_notifier.assign(m_isLoadingMore, false, Field::isLoadingMore);
    co_return anchor;
}

QCoro::Task<void> ChatPages::loadMissingReplyParentPreviews()
{
    const QPointer<ChatViewModel> self(&m_chat.facade());
    const auto loadMessage = m_chat.dependencies().loadMessage;

    QSet<QString> loaded;
    for (const ChatMessage &message : m_chat.messageList().messages())
        loaded.insert(message.id);
    // The ids are gathered before the first wait, because the message list can change during the
    // loads below. Several replies to one parent lead to a single request.
    QStringList missing;
    for (const ChatMessage &message : m_chat.messageList().messages()) {
        const std::optional<QString> &parentId = message.parentMessageId;
        if (parentId && !loaded.contains(*parentId) && !m_chat.messageList().replyParentPreviews().contains(*parentId)
            && !missing.contains(*parentId))
            missing.append(*parentId);
    }

    for (const QString &parentId : std::as_const(missing)) {
        std::optional<ChatMessage> parent;
        try {
            parent = co_await loadMessage(parentId);
        } catch (...) {
            // This parent stays without a preview; the next one is tried.
        }
        // The catch swallows whatever ended the wait, so self has to be tested here before m_chat
        // is touched.
        if (!self)
            co_return;
        if (!parent)
            continue;
        // Read again after each wait: a reload may have added previews meanwhile, and writing back
        // a copy made before the loop would drop them.
        QHash<QString, QString> previews = m_chat.messageList().replyParentPreviews();
        previews.insert(parentId, replyParentPreviewText(*parent));
        m_chat.messageList().setReplyParentPreviews(std::move(previews));
    }
}

void ChatPages::clearPendingScrollAnchor()
{
    m_notifier.assign(m_isPrependingMessages, false, Field::isPrependingMessages);
    m_notifier.assign(m_pendingScrollAnchorId, std::optional<QString>(), Field::pendingScrollAnchorId);
}

} // namespace quorell
