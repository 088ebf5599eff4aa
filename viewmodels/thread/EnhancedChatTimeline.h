#pragma once

#include "base/async/TaskGroup.h"
#include "models/chat/QueuedMessage.h"
#include "models/tasks/CreateTasksFromSource.h"
#include "models/timeline/WorkTraceTarget.h"
#include "models/turn/FailedTurnRetryIdentity.h"

#include <QCoro/QCoroTask>

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

namespace quorell {

class ChatViewModel;
class WorkspaceTab;
struct AssetTimelineCardViewModel;
class ChatTimelineEntry;
struct MessageBubbleViewModel;
struct SystemStatusCardViewModel;

// What the timeline's rows do: the actions they offer (work traces, the
// assets page, reply, retry, stop, dismissing status cards, editing the send
// queue), which view an asset entry shows, and the asset cards expanded for
// the life of the screen. Loads the wyrle's connected apps once, the first
// time a full asset card is shown. Main thread only.
class EnhancedChatTimeline final : public QObject
{
    Q_OBJECT

public:
    // What the part reads and writes of the screen.
    struct Dependencies
    {
        // The window's open-work-trace action, when it has one.
        std::function<void(WorkTraceTarget)> openWorkTrace;
        // Otherwise the screen presents the trace in its own sheet.
        std::function<void(WorkTraceTarget)> presentWorkTraceSheet;
        // The screen's asset to reveal, then the tab to open.
        std::function<void(QString assetId)> revealAsset;
        std::function<void(WorkspaceTab)> openTab;
        std::function<bool()> isTurnInFlight;
        std::function<bool()> turnCompletedWithoutReply;
        std::function<bool()> isTimelineVisible;
        // The screen's general error dismissal.
        std::function<void()> dismissCurrentError;
        // Loads the wyrle's connected apps for the asset cards.
        std::function<QCoro::Task<void>(QString wyrleId)> loadConnectedApps;
        // Sends a thread's reviewed task drafts for the account the screen
        // shows.
        std::function<QCoro::Task<CreateTasksFromSourceResponse>(QString threadId, CreateTasksFromSourceRequest,
            std::optional<QString> accountId)>
            createTasksFromSource{};
        // When the screen opened: asset cards older than an hour then start folded.
        QDateTime openedAt{};
        // The app state's deep-link handler, for links inside the thread's content.
        std::function<void(const QString &url)> openInlineDeepLink{};
    };

    // What a message's task drafts get once its timeline has gone: a
    // failure saying so.
    static QCoro::Task<CreateTasksFromSourceResponse> createTasksAfterClose();

    // The view an asset entry shows.
    enum class AssetRow { deleted, collapsed, proposalCard, discussionCard };

    EnhancedChatTimeline(ChatViewModel &chat, Dependencies dependencies, QObject *parent = nullptr);

    // --- asset entries

    QSet<QString> collapsedAssetEntryIds(const QList<ChatTimelineEntry> &entries) const;
    const QSet<QString> &expandedAssetEntryIds() const { return m_expandedAssetEntryIds; }
    AssetRow assetRow(const AssetTimelineCardViewModel &card, const QSet<QString> &collapsed) const;
    // A collapsed row's expand, and a full card coming on screen: the card
    // stays full for the life of the screen.
    void expandAsset(const QString &entryId);
    // Whether some asset entry shows its full card.
    bool showsFullAssetCard(const QList<ChatTimelineEntry> &entries, const QSet<QString> &collapsed) const;
    // Each rendering; the first one with a full asset card loads the apps.
    void rendered(const QList<ChatTimelineEntry> &entries, const QSet<QString> &collapsed);

    // --- actions

    void showWorkTrace(const QString &turnId);
    // A deep link from a control inside a message; nothing without a handler.
    void openDeepLink(const QString &url);
    void openAssetsPage(const QString &assetId);
    // Only an asset of this wyrle opens.
    void openAssetInLibrary(const QString &assetId, const std::optional<QString> &assetWyrleId);
    void stopRunningTurn();
    bool canStop() const;

    // --- message rows

    std::optional<QString> parentPreview(const MessageBubbleViewModel &message) const;
    void reply(const QString &messageId);
    // How an error message's failed turn can be run again; none when it
    // cannot, or an agent already answered in its place.
    std::optional<FailedTurnRetryIdentity> retryIdentity(const MessageBubbleViewModel &message) const;
    bool isRetryEnabled() const;
    // Makes tasks of the reviewed drafts of a message, in the message's
    // thread; the reply or the error goes back to the caller unchanged.
    QCoro::Task<CreateTasksFromSourceResponse> createTasks(const MessageBubbleViewModel &message,
        QList<CreateTaskDraft> drafts) const;
    void retry(const FailedTurnRetryIdentity &identity, const std::optional<QDateTime> &movedAt);
    // A bubble's visibility changed; only final assistant replies count as shown.
    void replyVisibilityChanged(const MessageBubbleViewModel &message, bool visible);
    static bool reportsVisibility(const MessageBubbleViewModel &message);

    // --- system status rows

    bool canDismiss() const;
    void dismiss(const SystemStatusCardViewModel &card);
    // The thread's stream-error card, when the message it is about never
    // started a turn: that message can be sent again from the card.
    bool canResendUnsent(const SystemStatusCardViewModel &card) const;
    void resendUnsent();

    // --- queued messages

    QList<QueuedMessage> queuedMessages() const;
    QString queuedAgentName() const;
    void editQueuedMessage(const QUuid &id);
    void removeQueuedMessage(const QUuid &id);

private:
    ChatViewModel &m_chat;
    Dependencies m_dependencies;
    QSet<QString> m_expandedAssetEntryIds;
    bool m_showsFullAssetCard{false};
    bool m_hasLoadedConnectedApps{false};
    TaskGroup m_tasks;
};

} // namespace quorell
