#include "ui/thread/ThreadTimeline.h"

#include "base/time/Clock.h"
#include "models/chat/QueuedMessage.h"
#include "models/timeline/ChatTimelineEntry.h"
#include "models/timeline/SystemStatusCardViewModel.h"
#include "services/timeline/WorkspaceTimelineRendering.h"
#include "ui/design/AccessibleOrder.h"
#include "ui/design/ReadingWidth.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"
#include "ui/focus/FocusHandover.h"
#include "ui/thread/LastHereLineView.h"
#include "ui/thread/ThreadTimelineEntryViews.h"
#include "ui/thread/ThreadTimelineRow.h"
#include "ui/thread/TimelineCoverProbe.h"
#include "ui/thread/TimelineCoverReader.h"
#include "ui/thread/TimelineRowVisibility.h"
#include "ui/thread/TimelineVisibilityRelay.h"
#include "ui/thread/TimelineWindow.h"
#include "ui/timeline/LocalWaitIndicator.h"
#include "viewmodels/chat/ChatAttending.h"
#include "viewmodels/chat/ChatPaging.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/thread/EnhancedChatJumpToTurn.h"
#include "viewmodels/thread/EnhancedChatTimeline.h"

#include <QtCore/QPointer>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QCoreApplication>
#include <QtCore/QTimeZone>
#include <QtCore/QTimer>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>
#include <variant>

namespace quorell {

namespace {

constexpr int timelineRowSpacing = 16;
constexpr int timelineSideInset = 24;
constexpr int timelineTopInset = 24;
constexpr int timelineBottomInset = 48;
constexpr int sentinelInset = 12;
// Rounds of posted layout requests a jump lets settle before it measures.
constexpr int layoutSettleRounds = 4;
// How far beyond the viewport, above and below, entries have rows: at
// least a screen, so a page key or a wheel turn lands on made rows.
constexpr int leastRowMargin = 600;

// Rows of one kind, by id, in the order shown.
struct KeptRows
{
    QHash<QString, ThreadTimelineRow *> byId;
    QStringList order;

    // The row kept for id, else the one handed over, else a new one; the
    // ids not taken again go.
    ThreadTimelineRow *take(QHash<QString, ThreadTimelineRow *> &previous, const QString &id, const Clock &clock,
        QWidget *parent, ThreadTimelineRow *handedOver = nullptr)
    {
        ThreadTimelineRow *row = previous.take(id);
        if (!row && handedOver) {
            row = handedOver;
            row->setId(id);
        }
        if (!row)
            row = new ThreadTimelineRow(id, clock, parent);
        byId.insert(id, row);
        order.append(id);
        return row;
    }
};

// The row of the streamed answer that a saved message new to the timeline
// ends, taken out of those going: kept, its bubble and what it laid out
// become the saved message's rather than being built again.
ThreadTimelineRow *takeStreamedRow(QHash<QString, ThreadTimelineRow *> &previous,
    const QHash<QString, MessageBubbleViewModel> &shownMessages, const TimelineWindow &window,
    const ChatTimelineEntry &entry)
{
    const auto *saved = entry.as<MessageBubbleViewModel>();
    if (!saved || saved->isStreaming || previous.contains(entry.id()))
        return nullptr;
    for (auto it = previous.begin(); it != previous.end(); ++it) {
        if (!it.key().startsWith(QLatin1String("message:streaming:")) || window.indexOf(it.key()) >= 0)
            continue;
        const auto streamed = shownMessages.constFind(it.key());
        if (streamed != shownMessages.cend() && streamed->role == saved->role && streamed->content == saved->content) {
            ThreadTimelineRow *row = it.value();
            previous.erase(it);
            return row;
        }
    }
    return nullptr;
}

// A row that goes with the keyboard's focus in it leaves the focus on the
// timeline, from which Tab goes on. Rows go at once from sight and are torn
// down in a later pass of the event loop: a page's jump leaves a screen of
// rows behind, and their teardown would lengthen the pass that shows it.
void dropRows(const QHash<QString, ThreadTimelineRow *> &rows, QWidget &timeline)
{
    for (ThreadTimelineRow *row : rows) {
        FocusHandover(row).handTo(nullptr, &timeline);
        row->hide();
        row->deleteLater();
    }
}

} // namespace

struct ThreadTimeline::Rows
{
    KeptRows entries;
    KeptRows queued;
    // The message of each message row, for its visibility reports.
    QHash<QString, MessageBubbleViewModel> messages;
    // Each message row's last reported visibility.
    QHash<QString, bool> replyVisible;
    QList<QWidget *> arranged;
    // Every entry's place; rows exist for the span only, and the room of
    // the entries before and after it is held by two fillers.
    TimelineWindow window{timelineRowSpacing};
    TimelineWindow::Span span;
    QWidget *before{nullptr};
    QWidget *after{nullptr};
    // The entry a jump waits to have a row for, and where it puts it.
    struct Jump
    {
        qsizetype index{0};
        ScrollAnchor anchor{ScrollAnchor::top};
    };
    std::optional<Jump> jump;
};

ThreadTimeline::ThreadTimeline(ChatViewModel &chat, EnhancedChatTimeline &timeline, EnhancedChatScrolling &scrolling,
    EnhancedChatJumpToTurn &jump, Dependencies dependencies, const MessageBubbleServices &bubbles, Clock &clock,
    AccessibilityAnnouncer &announcer, std::shared_ptr<TimelineCoverProbe> probe, QWidget *parent)
    : QScrollArea(parent)
    , m_chat(chat)
    , m_timeline(timeline)
    , m_scrolling(scrolling)
    , m_jump(jump)
    , m_dependencies(std::move(dependencies))
    , m_bubbles(bubbles)
    , m_clock(clock)
    , m_announcer(announcer)
    , m_probe(std::move(probe))
    , m_rows(std::make_unique<Rows>())
    , m_content(new QWidget(this))
    , m_renderTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("ThreadTimeline"));
    // A Tab stop of its own, from which the keyboard pages through the thread.
    setAccessibleName(QStringLiteral("Conversation"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    viewport()->setObjectName(QStringLiteral("workspace-timeline"));

    m_relay = std::make_unique<TimelineVisibilityRelay>(m_dependencies.isTimelineVisible,
        [this](bool visible) { m_chat.attention().reportRenderedReplies(visible); });

    // The content: insets around the reading column, whose stack holds the
    // rows at the bottom of a short timeline.
    m_content->setObjectName(QStringLiteral("timeline-bottom"));
    auto *insets = new QVBoxLayout(m_content);
    insets->setContentsMargins(timelineSideInset, timelineTopInset, timelineSideInset, timelineBottomInset);
    auto *column = new QWidget(m_content);
    column->setObjectName(QStringLiteral("TimelineStack"));
    m_stack = new QVBoxLayout(column);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(timelineRowSpacing);
    insets->addWidget(readingColumn(column));

    m_sentinel = new QPushButton(column);
    m_sentinel->setObjectName(QStringLiteral("LoadMoreSentinel"));
    m_sentinel->setFlat(true);
    m_sentinel->setCursor(Qt::PointingHandCursor);
    m_sentinel->setAccessibleName(QStringLiteral("Tap to load more messages"));
    auto *sentinelLine = new QHBoxLayout(m_sentinel);
    sentinelLine->setContentsMargins(0, sentinelInset, 0, sentinelInset);
    m_sentinelSpinner = new SmallSpinner;
    m_sentinelText = new QLabel(QStringLiteral("Tap to load more messages"));
    m_sentinelText->setTextFormat(Qt::PlainText);
    m_sentinelText->setFont(appFont(this, TextStyle::caption2, FontWeight::regular));
    // Inside the button it would take the button's text role.
    m_sentinelText->setForegroundRole(QPalette::WindowText);
    setStoneRole(*m_sentinelText, QPalette::WindowText, StoneColor::textSecondary);
    sentinelLine->addStretch(1);
    sentinelLine->addWidget(m_sentinelSpinner);
    sentinelLine->addWidget(m_sentinelText);
    sentinelLine->addStretch(1);
    m_sentinel->setFixedHeight(std::max(m_sentinelText->sizeHint().height(), int(SmallSpinner::side))
        + 2 * sentinelInset);
    connect(m_sentinel, &QPushButton::clicked, &m_scrolling, &EnhancedChatScrolling::loadOlderMessages);

    m_sendingRow = new LocalWaitIndicator(QStringLiteral("Sending…"), m_clock, m_announcer, column);
    m_sendingRow->hide();
    for (QWidget **filler : {&m_rows->before, &m_rows->after}) {
        *filler = new QWidget(column);
        (*filler)->setObjectName(QStringLiteral("TimelineFiller"));
        (*filler)->hide();
    }

    // A zero timer rather than a posted call: a rendering waits behind the
    // timers and frames already due, so that a page's passes (its entries,
    // the jump to it, the margin around it) never run back to back as one.
    m_renderTimer->setSingleShot(true);
    m_renderTimer->setInterval(0);
    connect(m_renderTimer, &QTimer::timeout, this, &ThreadTimeline::renderIfScheduled);

    setWidget(m_content);
    m_content->installEventFilter(this);
    viewport()->installEventFilter(this);
    anchorAtTheEnd();

    TimelineCoverReader(m_probe, [relay = m_relay.get()] { relay->report(); }).make(*this);

    connect(&m_chat, &ChatViewModel::changed, this, [this](ChatViewModel::Field field) {
        if (field == ChatViewModel::Field::succeededTurns)
            m_chat.attention().reportRenderedReplies(m_dependencies.isTimelineVisible());
        scheduleRender();
    });
    connect(&m_chat, &ChatViewModel::liveSessionsChanged, this, &ThreadTimeline::scheduleRender);
    connect(&m_scrolling, &EnhancedChatScrolling::scrollRequested, this, &ThreadTimeline::scrollTo);
    connect(&m_jump, &EnhancedChatJumpToTurn::scrollRequested, this, &ThreadTimeline::scrollTo);

    render();
}

ThreadTimeline::~ThreadTimeline() = default;

int ThreadTimeline::columnWidth(const QWidget *context, int timelineWidth)
{
    return std::max(0, std::min(readingColumnWidth(context), timelineWidth - 2 * timelineSideInset));
}

void ThreadTimeline::scheduleRender()
{
    if (std::exchange(m_renderScheduled, true))
        return;
    m_renderTimer->start();
}

void ThreadTimeline::anchorAtTheEnd()
{
    // The area's anchor is its end: while the end is in view, content that
    // changes its height (a card resolving, a reply laid out anew) keeps it
    // in view; a reader who scrolled away stays where they are.
    const QScrollBar *bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (!std::exchange(m_rangeMovesReader, false))
            m_showsEnd = value >= bar->maximum();
        // Rows for what comes into view are made before the frame that shows
        // it; a move the layout makes waits for the layout to be done.
        if (!m_rendering && !rowsCoverViewport(rowMargin() / 2)) {
            // A jump's margin comes in the next pass, once what it shows has
            // its rows: a jump across a page makes half the rows at once.
            if (m_fitting || (m_jumping && rowsCoverViewport(0)))
                scheduleRender();
            else
                render();
        }
    });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_showsEnd)
            verticalScrollBar()->setValue(maximum);
        else if (bar->value() > maximum)
            // The range shrank past the reader: the bar moves them to its new
            // end right after this, which is no move of theirs.
            m_rangeMovesReader = true;
    });
}

void ThreadTimeline::renderIfScheduled()
{
    if (m_renderScheduled)
        render();
}

void ThreadTimeline::render()
{
    m_renderScheduled = false;
    const QScopedValueRollback rendering(m_rendering, true);
    // Read before the entries change: where the reader is, by an entry.
    const std::optional<ReadingAnchor> anchor = m_rows->jump ? std::nullopt : readingAnchor();
    const QList<ChatTimelineEntry> entries = m_chat.timelineEntries(m_dependencies.localStreamStatuses());
    const TimelineRowWiring wiring{
        .chat = m_chat,
        .timeline = m_timeline,
        .jump = m_jump,
        .clock = m_clock,
        .announcer = m_announcer,
        .bubbles = m_bubbles,
        .openLocalCodeFilesSettings = m_dependencies.openLocalCodeFilesSettings,
        .collapsedAssetEntryIds = m_timeline.collapsedAssetEntryIds(entries),
        .renderAgain =
            [self = QPointer<ThreadTimeline>(this)] {
                if (self)
                    self->scheduleRender();
            },
    };
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime now = m_clock.now();
    QWidget *column = m_sentinel->parentWidget();

    QStringList ids;
    ids.reserve(entries.size());
    for (const ChatTimelineEntry &entry : entries)
        ids.append(entry.id());
    TimelineWindow &window = m_rows->window;
    window.setWidth(columnWidth(this, viewport()->width()));
    window.setIds(ids);
    const TimelineWindow::Span span = spanToShow(anchor);
    m_rows->jump.reset();

    QHash<QString, ThreadTimelineRow *> previous = std::exchange(m_rows->entries.byId, {});
    m_rows->entries.order.clear();
    const QHash<QString, MessageBubbleViewModel> shownMessages = std::exchange(m_rows->messages, {});
    for (qsizetype i = span.first; i < span.last; ++i) {
        const ChatTimelineEntry &entry = entries.at(i);
        ThreadTimelineRow *row = m_rows->entries.take(previous, entry.id(), m_clock, column,
            takeStreamedRow(previous, shownMessages, window, entry));
        row->setDaySeparator(WorkspaceTimelineRendering::dateSeparatorDate(i, entries, zone, now));
        wireEntryView(*row, entry, wiring);
        if (const auto *message = entry.as<MessageBubbleViewModel>())
            m_rows->messages.insert(entry.id(), *message);
    }
    // A row leaving the span keeps its height for the room it leaves.
    for (const ThreadTimelineRow *row : std::as_const(previous))
        if (row->isVisibleTo(m_content))
            window.setMeasured(row->id(), row->height());
    dropRows(previous, *this);
    for (auto it = m_rows->replyVisible.begin(); it != m_rows->replyVisible.end();)
        it = m_rows->messages.contains(it.key()) ? std::next(it) : m_rows->replyVisible.erase(it);

    previous = std::exchange(m_rows->queued.byId, {});
    m_rows->queued.order.clear();
    const QList<QueuedMessage> queue = m_timeline.queuedMessages();
    for (const QueuedMessage &message : queue) {
        ThreadTimelineRow *row =
            m_rows->queued.take(previous, message.id.toString(QUuid::WithoutBraces), m_clock, column);
        wireQueuedView(*row, message, message.id == queue.constFirst().id, wiring);
    }
    dropRows(previous, *this);

    const bool sendingRow = m_dependencies.showsSendingRow(entries);
    renderSentinel();
    renderSendingRow(sendingRow);
    renderLastHere();
    const bool spanMoved = std::exchange(m_rows->span, span) != span;
    arrange();
    if (anchor && spanMoved)
        keepInPlace(*anchor);

    m_timeline.rendered(entries, wiring.collapsedAssetEntryIds);
    m_relay->rendered();
    m_scrolling.rendered({
        .lastMessageEntryId = WorkspaceTimelineRendering::lastMessageEntryId(entries),
        .lastCardEntryId = WorkspaceTimelineRendering::lastCardEntryId(entries),
        .showsSendingRow = sendingRow,
    });
}

int ThreadTimeline::rowMargin() const
{
    return std::max(viewport()->height(), leastRowMargin);
}

int ThreadTimeline::entriesTop() const
{
    QWidget *first = m_rows->before->isVisibleTo(m_content) ? m_rows->before : nullptr;
    if (!first && !m_rows->entries.order.isEmpty())
        first = m_rows->entries.byId.value(m_rows->entries.order.constFirst());
    return first ? first->mapTo(m_content, QPoint(0, 0)).y() : 0;
}

std::optional<ThreadTimeline::ReadingAnchor> ThreadTimeline::readingAnchor() const
{
    if (m_showsEnd || m_rows->window.count() == 0)
        return std::nullopt;
    const int value = verticalScrollBar()->value();
    for (const QString &id : std::as_const(m_rows->entries.order)) {
        const ThreadTimelineRow *row = m_rows->entries.byId.value(id);
        const int top = row->mapTo(m_content, QPoint(0, 0)).y();
        if (top + row->height() > value)
            return ReadingAnchor{.id = id, .offset = top - value};
    }
    // The viewport is over a filler: the entry its room stands for.
    const int top = entriesTop();
    const qsizetype index = m_rows->window.indexAt(value - top);
    return ReadingAnchor{.id = m_rows->window.ids().at(index), .offset = top + m_rows->window.topAt(index) - value};
}

TimelineWindow::Span ThreadTimeline::spanToShow(const std::optional<ReadingAnchor> &anchor) const
{
    const TimelineWindow &window = m_rows->window;
    const int margin = rowMargin();
    const int visible = viewport()->height();
    if (m_rows->jump) {
        // Where the jump lands; the margin around it comes in the next pass.
        const qsizetype index = m_rows->jump->index;
        const int top = window.topAt(index);
        const int height = window.heightAt(index);
        int landing = top;
        if (m_rows->jump->anchor == ScrollAnchor::bottom)
            landing = top + height - visible;
        else if (m_rows->jump->anchor == ScrollAnchor::center)
            landing = top + (height - visible) / 2;
        const TimelineWindow::Span lands = window.span(landing, landing + visible);
        // Rows made already a little way off stay until then, and those
        // between join them, rather than going now to be made again next.
        const TimelineWindow::Span &made = m_rows->span;
        const qsizetype reach = lands.last - lands.first;
        if (made.last <= window.count() && made.first < made.last && made.first <= lands.last + reach
            && lands.first <= made.last + reach)
            return {.first = std::min(lands.first, made.first), .last = std::max(lands.last, made.last)};
        return lands;
    }
    if (anchor) {
        if (const qsizetype index = window.indexOf(anchor->id); index >= 0) {
            const int top = window.topAt(index) - anchor->offset;
            return window.span(top - margin, top + visible + margin);
        }
    }
    const int end = window.height();
    return window.span(end - visible - margin, end);
}

void ThreadTimeline::keepInPlace(const ReadingAnchor &anchor)
{
    settleLayout();
    const ThreadTimelineRow *row = m_rows->entries.byId.value(anchor.id);
    if (!row)
        return;
    QScrollBar *bar = verticalScrollBar();
    const int offset = row->mapTo(m_content, QPoint(0, 0)).y() - bar->value();
    bar->setValue(bar->value() + offset - anchor.offset);
}

bool ThreadTimeline::rowsCoverViewport(int slack) const
{
    const TimelineWindow::Span &span = m_rows->span;
    if (span.first == 0 && span.last == m_rows->window.count())
        return true;
    if (m_rows->entries.order.isEmpty())
        return false;
    const int value = verticalScrollBar()->value();
    const ThreadTimelineRow *first = m_rows->entries.byId.value(m_rows->entries.order.constFirst());
    const ThreadTimelineRow *last = m_rows->entries.byId.value(m_rows->entries.order.constLast());
    const bool above = span.first == 0 || first->mapTo(m_content, QPoint(0, 0)).y() <= value - slack;
    const bool below = span.last == m_rows->window.count()
        || last->mapTo(m_content, QPoint(0, last->height())).y() >= value + viewport()->height() + slack;
    return above && below;
}

void ThreadTimeline::measureRows()
{
    // The rows are laid out at the width the viewport has now, which a scroll
    // bar coming or going changes between renderings.
    m_rows->window.setWidth(columnWidth(this, viewport()->width()));
    for (const ThreadTimelineRow *row : std::as_const(m_rows->entries.byId))
        if (row->isVisibleTo(m_content))
            m_rows->window.setMeasured(row->id(), row->height());
}

void ThreadTimeline::renderSentinel()
{
    m_sentinel->setProperty("scrollId", timelineScrollIds::loadMoreSentinel(m_chat.pages().oldestMessageId()));
    m_sentinel->setVisible(m_chat.pages().hasMoreMessages());
    const bool loading = m_chat.pages().isLoadingMore();
    m_sentinelSpinner->setVisible(loading);
    m_sentinelText->setVisible(!loading);
}

void ThreadTimeline::renderSendingRow(bool shown)
{
    const QString text =
        m_dependencies.sendingRowIsVoice() ? QStringLiteral("Sending your voice message…") : QStringLiteral("Sending…");
    m_sendingRow->setText(text);
    m_sendingRow->setVisible(shown);
}

void ThreadTimeline::renderLastHere()
{
    const std::optional<ChatViewModel::LastHereLine> &line = m_chat.attention().lastHere();
    if (!line) {
        delete std::exchange(m_lastHere, nullptr);
        return;
    }
    if (m_lastHere)
        m_lastHere->setLine(*line);
    else
        m_lastHere = new LastHereLineView(*line, m_clock, m_sentinel->parentWidget());
}

void ThreadTimeline::arrange()
{
    const TimelineWindow &window = m_rows->window;
    const auto fill = [](QWidget *filler, int height) {
        filler->setFixedHeight(std::max(height, 0));
        filler->setVisible(height > 0);
    };
    fill(m_rows->before, window.spanHeight(0, m_rows->span.first));
    fill(m_rows->after, window.spanHeight(m_rows->span.last, window.count()));

    QList<QWidget *> order{m_sentinel, m_rows->before};
    for (const QString &id : std::as_const(m_rows->entries.order))
        order.append(m_rows->entries.byId.value(id));
    order.append(m_rows->after);
    for (const QString &id : std::as_const(m_rows->queued.order))
        order.append(m_rows->queued.byId.value(id));
    order.append(m_sendingRow);
    if (m_lastHere)
        order.append(m_lastHere);
    if (order == m_rows->arranged)
        return;
    while (QLayoutItem *item = m_stack->takeAt(0))
        delete item;
    // A short timeline sits at the bottom of the viewport.
    m_stack->addStretch(1);
    for (QWidget *widget : std::as_const(order)) {
        m_stack->addWidget(widget);
        if (widget != m_sentinel && widget != m_sendingRow && widget != m_rows->before && widget != m_rows->after)
            widget->show();
    }
    // A row made during a live turn is read where it shows, not where it was made.
    orderChildrenAsLaidOut(*m_stack->parentWidget());
    m_rows->arranged = order;
}

void ThreadTimeline::fitContent()
{
    const QScopedValueRollback fitting(m_fitting, true);
    QLayout *layout = m_content->layout();
    layout->activate();
    const int width = viewport()->width();
    const int height =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    const QSize size(width, std::max(height, viewport()->height()));
    if (m_content->size() != size)
        m_content->resize(size);
    measureRows();
}

void ThreadTimeline::settleLayout()
{
    for (int round = 0; round < layoutSettleRounds; ++round) {
        const QSize before = m_content->size();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        fitContent();
        if (m_content->size() == before)
            return;
    }
}

QSize ThreadTimeline::minimumSizeHint() const
{
    const int width =
        minimumReadingWidth(this) + 2 * timelineSideInset + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
    return {width, QScrollArea::minimumSizeHint().height()};
}

QWidget *ThreadTimeline::scrollTarget(const QString &id) const
{
    if (id == timelineScrollIds::bottom())
        return m_content;
    if (m_sentinel->isVisibleTo(m_content) && m_sentinel->property("scrollId").toString() == id)
        return m_sentinel;
    return row(id);
}

ThreadTimelineRow *ThreadTimeline::row(const QString &id) const
{
    if (ThreadTimelineRow *entry = m_rows->entries.byId.value(id))
        return entry;
    return m_rows->queued.byId.value(id);
}

QStringList ThreadTimeline::shownIds() const
{
    QStringList ids;
    if (m_sentinel->isVisibleTo(m_content))
        ids.append(m_sentinel->property("scrollId").toString());
    return ids + m_rows->window.ids() + m_rows->queued.order;
}

void ThreadTimeline::scrollTo(const ScrollTarget &target)
{
    // The jump measures the layout that the change behind it asked for.
    renderIfScheduled();
    const QScopedValueRollback jumping(m_jumping, true);
    if (!scrollTarget(target.id)) {
        // An entry far from the reader gets its row and those in view with
        // it; their neighbours follow.
        if (const qsizetype index = m_rows->window.indexOf(target.id); index >= 0) {
            m_rows->jump = Rows::Jump{.index = index, .anchor = target.anchor};
            render();
            scheduleRender();
        }
    }
    settleLayout();
    QWidget *widget = scrollTarget(target.id);
    if (!widget)
        return;
    const int top = widget == m_content ? 0 : widget->mapTo(m_content, QPoint(0, 0)).y();
    const int visible = viewport()->height();
    int value = top;
    if (target.anchor == ScrollAnchor::bottom)
        value = top + widget->height() - visible;
    else if (target.anchor == ScrollAnchor::center)
        value = top + (widget->height() - visible) / 2;
    verticalScrollBar()->setValue(std::clamp(value, 0, verticalScrollBar()->maximum()));
}

bool ThreadTimeline::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && event->type() == QEvent::Resize) {
        m_scrolling.setViewportHeight(viewport()->height());
        fitContent();
    } else if (watched == m_content) {
        if (event->type() == QEvent::LayoutRequest)
            fitContent();
        else if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            reportGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}

void ThreadTimeline::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    if (event->spontaneous())
        return;
    render();
    const QList<ChatTimelineEntry> entries = m_chat.timelineEntries(m_dependencies.localStreamStatuses());
    m_scrolling.cameOnScreen({
        .lastMessageEntryId = WorkspaceTimelineRendering::lastMessageEntryId(entries),
        .lastCardEntryId = WorkspaceTimelineRendering::lastCardEntryId(entries),
        .showsSendingRow = m_sendingRow->isVisibleTo(m_content),
    });
    m_jump.followHandoffNavigation();
}

void ThreadTimeline::reportGeometry()
{
    m_scrolling.setContentFrame(QRectF(m_content->geometry()));
    reportReplyVisibility();
}

void ThreadTimeline::reportReplyVisibility()
{
    for (auto it = m_rows->messages.cbegin(); it != m_rows->messages.cend(); ++it) {
        if (!EnhancedChatTimeline::reportsVisibility(*it))
            continue;
        const ThreadTimelineRow *row = m_rows->entries.byId.value(it.key());
        const QRect frame(row->mapTo(viewport(), QPoint(0, 0)), row->size());
        const bool visible =
            isVisibleInTimeline(frame, row->isVisibleTo(m_content) ? std::optional(viewport()->size()) : std::nullopt);
        if (m_rows->replyVisible.value(it.key(), false) == visible)
            continue;
        m_rows->replyVisible.insert(it.key(), visible);
        m_timeline.replyVisibilityChanged(*it, visible);
    }
}

} // namespace quorell
