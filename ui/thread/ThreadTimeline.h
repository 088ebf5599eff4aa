#pragma once

#include "ui/thread/TimelineWindow.h"
#include "viewmodels/thread/EnhancedChatScrolling.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QScrollArea>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace quorell {

class ChatViewModel;
class AccessibilityAnnouncer;
class Clock;
class EnhancedChatJumpToTurn;
class EnhancedChatTimeline;
class LastHereLineView;
class LocalWaitIndicator;
class SmallSpinner;
class ThreadTimelineRow;
class TimelineCoverProbe;
class TimelineVisibilityRelay;
class ChatTimelineEntry;
struct MessageBubbleServices;
struct SystemStatusCardViewModel;

// The thread screen's scrolling timeline: the load-more sentinel, one row per
// timeline entry, one per queued message, the "Sending…" row and the
// last-here line, in a reading column inset 24 points (48 at the bottom).
// Entries have rows only in and near the viewport, so a thread of any length
// costs about a screen of rows; the others are room of their last measured
// height. Rows are kept by their id while they are near and never reused for
// another. Its viewport is the "workspace-timeline" space: the content's
// frame is measured there and handed to the scrolling part, whose jumps (and
// those of the jump-to-turn part) it carries out once the layout they wait
// for is done. It renders again, once per pass of the event loop, whenever
// the chat view model or the send queue changes, and when asked.
class ThreadTimeline final : public QScrollArea
{
    Q_OBJECT

public:
    // What the timeline reads of the thread screen, asked at each rendering.
    struct Dependencies
    {
        std::function<QList<SystemStatusCardViewModel>()> localStreamStatuses;
        std::function<bool(const QList<ChatTimelineEntry> &entries)> showsSendingRow;
        // "Sending your voice message…" in place of "Sending…".
        std::function<bool()> sendingRowIsVoice;
        std::function<bool()> isTimelineVisible;
        std::function<void()> openLocalCodeFilesSettings;
    };

    // The parts, the chat view model, the bubbles' services, the clock and
    // the announcer outlive the timeline; the probe is the screen's, which
    // asks it whether the timeline is covered.
    ThreadTimeline(ChatViewModel &chat, EnhancedChatTimeline &timeline, EnhancedChatScrolling &scrolling,
        EnhancedChatJumpToTurn &jump, Dependencies dependencies, const MessageBubbleServices &bubbles, Clock &clock,
        AccessibilityAnnouncer &announcer, std::shared_ptr<TimelineCoverProbe> probe, QWidget *parent = nullptr);
    ~ThreadTimeline() override;

    // The width of the reading column in a timeline of that width.
    static int columnWidth(const QWidget *context, int timelineWidth);

    // Renders in the next pass of the event loop (the screen's state changed).
    void scheduleRender();
    // Renders now when a rendering is due.
    void renderIfScheduled();

    // The widget that carries a scroll id, if it has one now:
    // "timeline-bottom" (the content), a sentinel, an entry's or queued
    // message's row.
    QWidget *scrollTarget(const QString &id) const;
    ThreadTimelineRow *row(const QString &id) const;
    // The shown ids, in order (the sentinel's first when shown), rows or not.
    QStringList shownIds() const;

    // Room for the reading column at its least readable width, with the
    // insets and the scroll bar around it.
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Rows;
    // Where the reader is: an entry and its top's offset from the viewport's.
    struct ReadingAnchor
    {
        QString id;
        int offset{0};
    };

    void render();
    void renderSentinel();
    void renderSendingRow(bool shown);
    void renderLastHere();
    void arrange();
    void fitContent();
    void scrollTo(const ScrollTarget &target);
    void anchorAtTheEnd();
    void reportGeometry();
    void reportReplyVisibility();
    void settleLayout();
    int rowMargin() const;
    // The content's y of the first entry's top, row or room.
    int entriesTop() const;
    std::optional<ReadingAnchor> readingAnchor() const;
    TimelineWindow::Span spanToShow(const std::optional<ReadingAnchor> &anchor) const;
    // Puts the anchor's entry back at its offset once its neighbours are measured.
    void keepInPlace(const ReadingAnchor &anchor);
    // The rows reach slack beyond the viewport on either side, or the ends.
    bool rowsCoverViewport(int slack) const;
    void measureRows();

    ChatViewModel &m_chat;
    EnhancedChatTimeline &m_timeline;
    EnhancedChatScrolling &m_scrolling;
    EnhancedChatJumpToTurn &m_jump;
    Dependencies m_dependencies;
    const MessageBubbleServices &m_bubbles;
    Clock &m_clock;
    AccessibilityAnnouncer &m_announcer;
    std::shared_ptr<TimelineCoverProbe> m_probe;
    std::unique_ptr<TimelineVisibilityRelay> m_relay;
    std::unique_ptr<Rows> m_rows;

    QWidget *m_content;
    QTimer *m_renderTimer;
    QVBoxLayout *m_stack;
    QPushButton *m_sentinel;
    QLabel *m_sentinelText;
    SmallSpinner *m_sentinelSpinner;
    LocalWaitIndicator *m_sendingRow;
    LastHereLineView *m_lastHere{nullptr};
    bool m_renderScheduled{false};
    bool m_rendering{false};
    bool m_fitting{false};
    bool m_jumping{false};
    // The end of the content is in view.
    bool m_showsEnd{true};
    bool m_rangeMovesReader{false};
};

} // namespace quorell
