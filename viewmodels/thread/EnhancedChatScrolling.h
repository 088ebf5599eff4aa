#pragma once

#include "services/timeline/ScrollState.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

class QRectF;

namespace quorell {

class ChatViewModel;

// Where a jump puts its target in the visible area.
enum class ScrollAnchor { top, center, bottom };

// A jump of the timeline: the scroll id of a row (an entry's id,
// "timeline-bottom" for the end of the content) and the anchor.
struct ScrollTarget
{
    QString id{};
    ScrollAnchor anchor{ScrollAnchor::bottom};

    friend bool operator==(const ScrollTarget &, const ScrollTarget &) = default;
};

namespace timelineScrollIds {
// The whole content; with the bottom anchor, the end of the timeline.
QString bottom();
// "load-more-sentinel-" and the oldest message id, or "none".
QString loadMoreSentinel(const std::optional<QString> &oldestMessageId);
// The id of a message's entry.
QString message(const QString &messageId);
} // namespace timelineScrollIds

// When the thread timeline jumps: it follows its bottom while a live turn
// grows it and leaves a reader alone who scrolled up, keeps the reading
// position when older messages are put in front, brings new cards into view,
// and loads older messages on request. The view reports its viewport height,
// the content's frame (in viewport coordinates) and each rendering; every
// jump is emitted on the next turn of the event loop, after the layout pass
// that caused it. Main thread only.
class EnhancedChatScrolling final : public QObject
{
    Q_OBJECT

public:
    // How far, in points, the content's bottom may lie below the visible area
    // (plus one) and still count as at the bottom.
    static constexpr double bottomTolerance = 48;

    // What one rendering of the timeline shows; each change is reacted to.
    struct Rendering
    {
        std::optional<QString> lastMessageEntryId{};
        std::optional<QString> lastCardEntryId{};
        // Whether the "Sending…" row is shown.
        bool showsSendingRow{false};

        friend bool operator==(const Rendering &, const Rendering &) = default;
    };

    explicit EnhancedChatScrolling(ChatViewModel &chat, QObject *parent = nullptr);

    const WorkspaceTimelineRendering::ScrollState &scrollState() const { return m_state; }

    void setViewportHeight(double height);
    void setContentFrame(const QRectF &frame);
    // The first rendering only records; later ones react to what changed.
    void rendered(const Rendering &rendering);
    // The timeline came on screen with this rendering.
    void cameOnScreen(const Rendering &rendering);
    // The load-more sentinel's action; ignored while older messages load.
    void loadOlderMessages();

Q_SIGNALS:
    void scrollRequested(const quorell::ScrollTarget &target);

private:
    void queueJump(ScrollTarget target);
    void queueFollowJump();
    void messagesChanged();
    void lastHereChanged();
    bool isKeepingPrependPosition() const;

    ChatViewModel &m_chat;
    WorkspaceTimelineRendering::ScrollState m_state;
    std::optional<Rendering> m_lastRendering;
    qsizetype m_messageCount{0};
    // The jump to a prepended page's anchor is queued but has not run yet:
    // until then no follow jump may undo it.
    bool m_prependJumpQueued{false};
};

} // namespace quorell
