/*
 * Assembles the thread screen as a column of rows over an EnhancedChatModel and divides the height
 * between them. Signals from the model, its view model and the approvals slot lead to small steps
 * that refresh the banner, the work-trace sheet, the slot's placement or the sharing of room.
 * Sizes go the other way: resizeEvent and eventFilter store the pane width and bar height in the
 * screen state, and placeApprovalsSlot reads them back. shareRoom runs again after a resize and
 * after changes to the banner, the bar, its sheet or the card.
 */
#include "ui/thread/EnhancedChatView.h"

#include "ui/cards/AlongsideApprovalsSlot.h"
#include "ui/composer/MessageComposer.h"
#include "ui/design/GradientDivider.h"
#include "ui/message/ErrorBannerView.h"
#include "ui/message/WorkTraceSheet.h"
#include "ui/thread/EnhancedChatBottomBar.h"
#include "ui/thread/ThreadBottomBar.h"
#include "ui/thread/ThreadTimeline.h"
#include "ui/thread/TimelineCoverProbe.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/message/WorkTraceModel.h"
#include "viewmodels/thread/EnhancedChatModel.h"
#include "viewmodels/thread/EnhancedChatScreenState.h"
#include "viewmodels/thread/ThreadRoom.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

// A row padded as the screen's rows are: 24 points at the sides, 12 on top.
QWidget *chatViewPaddedRow(QWidget *content, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(24, 12, 24, 0);
    layout->setSpacing(0);
    // The row becomes the owner, so the content is deleted with it.
    content->setParent(row);
    layout->addWidget(content);
    return row;
}

} // namespace

EnhancedChatView::EnhancedChatView(EnhancedChatModel &model, const MessageBubbleServices &bubbles, Clock &clock,
    AccessibilityAnnouncer &announcer, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_clock(clock)
    , m_announcer(announcer)
    , m_cover(std::make_shared<TimelineCoverProbe>())
    , m_showingRelay(*this,
          {.shown =
                  [this] {
                      // Both callbacks look at the screen state first, so a repeated show or hide
                      // does not make the model appear or disappear twice.
                      if (!m_model.screenState().isTimelineOnScreen())
                          m_model.appear();
                  },
              .hidden =
                  [this] {
                      if (m_model.screenState().isTimelineOnScreen())
                          m_model.disappear();
                  }},
          ShowingRelay::WindowTurns::pass)
{
    setObjectName(QStringLiteral("EnhancedChatView"));
    model.setParent(this);
    // The check holds its own share of the probe. The model is a child and outlives this view's
    // members, so a plain pointer to the probe could dangle.
    model.setTimelineCoverCheck([cover = m_cover] { return cover->isCovered(); });

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // The row starts with an empty placeholder; setNotificationAskLine later adds the real widget
    // to the same layout.
    m_askLineRow = chatViewPaddedRow(new QWidget, this);
    m_askLineRow->setObjectName(QStringLiteral("ask-line-row"));
    m_askLineRow->hide();
    stack->addWidget(m_askLineRow);

    // Not hidden here: the refresh at the end of the constructor hides the row unless the model
    // has an error text.
    m_bannerRow = chatViewPaddedRow(new QWidget, this);
    m_bannerRow->setObjectName(QStringLiteral("error-banner-row"));
    stack->addWidget(m_bannerRow);

    m_timelineArea = new QWidget(this);
    m_timelineArea->setObjectName(QStringLiteral("timeline-area"));
    m_timelineLayout = new QVBoxLayout(m_timelineArea);
    m_timelineLayout->setContentsMargins(0, 0, 0, 0);
    m_timelineLayout->setSpacing(0);
    // This is the one row with a stretch factor, so height the others do not need goes to the
    // timeline.
    stack->addWidget(m_timelineArea, 1);
    // The room the approvals card takes where it would lie over the conversation.
    m_cardRoom = new QWidget(this);
    m_cardRoom->setObjectName(QStringLiteral("approvals-card-room"));
    m_cardRoom->setFixedHeight(0);
    stack->addWidget(m_cardRoom);

    m_divider = new GradientDivider(24, this);
    stack->addWidget(m_divider);

    m_bottomHost = new QWidget(this);
    m_bottomHost->setObjectName(QStringLiteral("bottom-bar-area"));
    m_bottomLayout = new QVBoxLayout(m_bottomHost);
    m_bottomLayout->setContentsMargins(0, 0, 0, 0);
    m_bottomLayout->setSpacing(0);
    m_bottomHost->installEventFilter(this);
    stack->addWidget(m_bottomHost);

    // Kept out of the column because it lies over it. It must exist before setBottomBar is called,
    // since that runs shareRoom, which reads the slot.
    m_approvalsSlot = new AlongsideApprovalsSlot(this);
    // The slot may already have asked while it was made.
    const auto fitCardRoom = [this] { m_cardRoom->setFixedHeight(m_approvalsSlot->reservedHeight()); };
    connect(m_approvalsSlot, &AlongsideApprovalsSlot::reservedHeightChanged, this, fitCardRoom);
    connect(m_approvalsSlot, &AlongsideApprovalsSlot::roomChanged, this, &EnhancedChatView::shareRoom);
    // The last approval answered: the person goes on in the composer.
    connect(m_approvalsSlot, &AlongsideApprovalsSlot::focusReleased, this, [this] {
        if (auto *bar = qobject_cast<ThreadBottomBar *>(m_bottomBar.data()))
            bar->composer().focusEditor();
    });
    fitCardRoom();

    // The banner has two triggers: the workspace event error, reported here by the view model, and
    // the voice capture error, reported by the model further down.
    if (ChatViewModel *vm = model.viewModel()) {
        connect(vm, &ChatViewModel::changed, this, [this](ChatViewModel::Field field) {
            if (field == ChatViewModel::Field::workspaceEventError)
                refreshBanner();
        });
    }

    placeTimeline(bubbles);
    // bottom bar: none while signed out
    setBottomBar(makeEnhancedChatBottomBar(model, this));

    connect(&model, &EnhancedChatModel::changed, this, [this](EnhancedChatModel::Field field) {
        switch (field) {
        case EnhancedChatModel::Field::voiceCaptureError:
            refreshBanner();
            break;
        case EnhancedChatModel::Field::sheetTraceTarget:
            presentSheet();
            break;
        case EnhancedChatModel::Field::paneWidth:
        case EnhancedChatModel::Field::bottomBarHeight:
            placeApprovalsSlot();
            break;
        default:
            break;
        }
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_model.applicationBecameActive();
    });
    refresh();
}

EnhancedChatView::~EnhancedChatView()
{
    // Deleted while on screen: it goes off screen first, so the app state and
    // the change feed let go of it.
    if (m_model.screenState().isTimelineOnScreen())
        m_model.disappear();
    // timeline: it holds the view model and its parts, which the model (a
    // child made before it) takes with it.
    delete m_timeline.data();
    // The children go after this view's own members: nothing may call back.
    m_model.disconnect(this);
    // The view model's destroyed signal is tied to setTimeline, which uses m_timeline. Children
    // are deleted after that member is gone, so the connection has to be cut here.
    if (ChatViewModel *vm = m_model.viewModel())
        vm->disconnect(this);
}

void EnhancedChatView::setTimeline(QWidget *timeline)
{
    // The QPointer is null if the old widget was already deleted elsewhere, and deleting null does
    // nothing.
    delete m_timeline;
    m_timeline = timeline;
    if (timeline)
        m_timelineLayout->addWidget(timeline, 1);
}

void EnhancedChatView::setNotificationAskLine(QWidget *askLine)
{
    delete m_askLine;
    m_askLine = askLine;
    if (askLine)
        m_askLineRow->layout()->addWidget(askLine);
    m_askLineRow->setVisible(askLine != nullptr);
}

void EnhancedChatView::setBottomBar(QWidget *bottomBar)
{
    delete m_bottomBar;
    m_bottomBar = bottomBar;
    if (bottomBar)
        m_bottomLayout->addWidget(bottomBar);
    // The cast gives null for no widget and for a widget of another class. Such a bar has no sheet
    // to report, and shareRoom then works from the host's height.
    if (auto *bar = qobject_cast<ThreadBottomBar *>(bottomBar))
        connect(bar, &ThreadBottomBar::sheetChanged, this, &EnhancedChatView::shareRoom);
    shareRoom();
}

void EnhancedChatView::refresh()
{
    refreshBanner();
    placeApprovalsSlot();
}

void EnhancedChatView::refreshBanner()
{
    const std::optional<QString> text = m_model.errorBannerText();
    // An unchanged text keeps the banner on screen, so repeated refreshes do not rebuild the
    // widget.
    if (m_banner && text && m_banner->message() == *text)
        return;
    // The old banner goes whether the text changed or vanished. Its QPointer then reads null,
    // which the check above relies on at the next call.
    delete m_banner;
    if (!text) {
        m_bannerRow->hide();
        shareRoom();
        return;
    }
    m_banner = new ErrorBannerView(
        *text, [this] { m_model.dismissCurrentError(); }, m_bannerRow);
    m_banner->setObjectName(QStringLiteral("thread-error-banner"));
    m_banner->setToolTip(QString());
    if (auto *layout = m_bannerRow->layout())
        layout->addWidget(m_banner);
    m_bannerRow->show();
    shareRoom();
}

void EnhancedChatView::presentSheet()
{
    const std::optional<WorkTraceTarget> &target = m_model.screenState().sheetTraceTarget();
    // Without a view model there is no turn to trace.
    const std::optional<QString> key =
        target && m_model.viewModel() ? std::optional<QString>(target->id()) : std::nullopt;
    // The builder captures a copy of the target, although target is a reference here, so a later
    // change of the screen state cannot alter what it opens. When the model gives no trace, the
    // builder returns null.
    m_sheet.present(
        key,
        [this, target]() -> QDialog * {
            std::unique_ptr<WorkTraceModel> trace = m_model.workTrace(*target);
            return trace ? new WorkTraceSheet(std::move(trace), this) : nullptr;
        },
        [this] { m_model.screenState().setSheetTraceTarget(std::nullopt); });
}

void EnhancedChatView::placeApprovalsSlot()
{
    m_approvalsSlot->setPaneWidth(m_model.screenState().paneWidth());
    m_approvalsSlot->setBottomBarHeight(m_model.screenState().bottomBarHeight());
    // The column width is worked out from this view's current width, not the stored pane width, so
    // it has to be set again after a resize.
    m_approvalsSlot->setColumnWidth(ThreadTimeline::columnWidth(this, width()));
}

void EnhancedChatView::shareRoom()
{
    auto *bar = qobject_cast<ThreadBottomBar *>(m_bottomBar.data());
    // isVisibleTo asks whether the row would show once this view does, so a banner is counted even
    // before the window is on screen. A hidden banner row can keep an old height, which must not
    // be taken off the room.
    const int rowsAbove = m_askLineRow->height() + (m_bannerRow->isVisibleTo(this) ? m_bannerRow->height() : 0);
    // The shared height is what the timeline, the sheet, the card and the bar divide among them.
    // In a view 800 high with 40 of rows above and a divider of 1, that is 800 - 40 - 1 = 759.
    const ThreadRoom room = shareThreadRoom({
        .windowHeight = window()->height(),
        .shared = height() - rowsAbove - m_divider->height(),
        .bottomBar = bar ? bar->heightWithoutSheet() : m_bottomHost->height(),
        .sheet = bar ? bar->naturalSheetHeight() : 0,
        .leastSheet = bar ? bar->leastSheetHeight() : 0,
        .card = m_approvalsSlot->roomFor(false),
        .collapsedCard = m_approvalsSlot->roomFor(true),
    });
    m_approvalsSlot->setCollapsed(room.collapsesCard);
    if (bar)
        bar->setSheetBound(room.sheetBound);
}

void EnhancedChatView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The new width has to be in the screen state before placeApprovalsSlot, which reads it from
    // there.
    m_model.screenState().setPaneWidth(event->size().width());
    placeApprovalsSlot();
    shareRoom();
}

bool EnhancedChatView::eventFilter(QObject *watched, QEvent *event)
{
    // The host is watched rather than the bar itself, so setBottomBar can swap the widget without
    // moving the filter.
    if (event->type() == QEvent::Resize && watched == m_bottomHost) {
        m_model.screenState().setBottomBarHeight(static_cast<QResizeEvent *>(event)->size().height());
        shareRoom();
    }
    // The resize is only observed: the base class returns false, and the host still handles its
    // event.
    return QWidget::eventFilter(watched, event);
}

} // namespace quorell
