/*
 * Lays out the steering card and fits it into the height its host allows. The paused and question
 * panels both exist from the start, and the mode decides which one is visible. Heights travel in a
 * circle: the scrolling body measures its content and reports a change through
 * naturalHeightChanged, the host may answer with setHeightBound, and fitBound then chooses between
 * the full and the compact form and passes the remaining height to the body. The circle comes to
 * rest because each step does nothing when its value has not changed.
 */
#include "ui/message/TurnSteeringOverlay.h"

#include "ui/design/CardShadow.h"
#include "ui/design/RisingHost.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/message/TurnSteeringPanels.h"

#include <QtCore/QEvent>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

namespace quorell {

namespace {

// Room above the card for its shadow, which is cast upwards.
constexpr int steeringShadowRoom = 24;
// The grab handle: the capsule with 12 above and 8 below.
constexpr int grabHandleHeight = 12 + 4 + 8;
// Above the panel's first row while the handle and the header are dropped.
constexpr int compactTopMargin = 8;
constexpr qreal steeringCornerRadius = 24;

// None for a mode that is not waiting for the user, which is what the question panel gets during a
// pause.
std::optional<QString> steeringQuestion(const TurnSteeringMode &mode)
{
    if (const auto *waiting = std::get_if<TurnSteeringMode::AwaitingUser>(&mode.kind))
        return waiting->question;
    return std::nullopt;
}

// The grab handle: a capsule in the border colour, 12 above and 8 below.
class SteeringGrabHandle final : public QWidget
{
public:
    explicit SteeringGrabHandle(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(grabHandleHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(stoneColor(StoneColor::border, *this));
        // Centred by width: at 360 wide the capsule starts at (360 - 36) / 2 = 162.
        painter.drawRoundedRect(QRectF((width() - 36) / 2.0, 12, 36, 4), 2, 2);
    }
};

// The card: the surface nearly opaque, an outline fading from the top
// leading corner, and a shadow cast upwards; the card is inset by the
// overlay's padding (12 at the sides, 8 below) and the shadow's room above.
class SteeringCardFrame final : public QWidget
{
public:
    explicit SteeringCardFrame(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("steering-card"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    // These insets must match the margins of the layout put on the frame in TurnSteeringOverlay,
    // or the content would slip off the painted card. A frame of 400 by 300 gives a card of 376 by
    // 268 at (12, 24).
    QRectF card() const { return QRectF(rect()).adjusted(12, steeringShadowRoom, -12, -8); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = card();
        // Painted first, so that the fill covers the part of the shadow lying under the card.
        CardShadow{.cornerRadius = steeringCornerRadius, .blurRadius = 24, .offsetY = -8, .opacity = 0.35}.paint(
            painter, bounds);
        QColor fill = stoneColor(StoneColor::surface, *this);
        fill.setAlphaF(0.96f);
        const QPainterPath shape = roundedShape(bounds, steeringCornerRadius);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(shape);
        const QColor border = stoneColor(StoneColor::border, *this);
        QColor faded = border;
        faded.setAlphaF(border.alphaF() * 0.3f);
        QLinearGradient outline(bounds.topLeft(), bounds.bottomRight());
        outline.setColorAt(0, border);
        outline.setColorAt(1, faded);
        painter.setPen(QPen(QBrush(outline), 1));
        painter.setBrush(Qt::NoBrush);
        // A pen one pixel wide is centred on its path. Moving the path in by half a pixel keeps
        // the whole stroke within the card, and the radius shrinks by the same half to stay
        // concentric with the fill.
        painter.drawPath(roundedShape(bounds.adjusted(0.5, 0.5, -0.5, -0.5), steeringCornerRadius - 0.5));
    }
};

} // namespace

// The handle and the panels, in a scroll area as tall as they are up to its
// bound. Bound lower, it scrolls, and keeps the field in focus in view.
class TurnSteeringBody final : public QScrollArea
{
public:
    TurnSteeringBody(QWidget *content, std::function<void()> onNaturalHeightChanged, QWidget *parent)
        : QScrollArea(parent)
        , m_onNaturalHeightChanged(std::move(onNaturalHeightChanged))
    {
        setObjectName(QStringLiteral("steering-body"));
        // Its panels' controls are the stops, not the body.
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Sized here: the viewport's width and the content's own height.
        setWidgetResizable(false);
        setWidget(content);
        viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
        // The content is not resized by the scroll area, so its layout requests are watched here
        // to learn that its height may have changed.
        content->installEventFilter(this);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Makes the layout around the body ask heightForWidth, since wrapped text needs more
        // height at a smaller width.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // Follows the focus as it moves between controls inside the content; focus elsewhere in
        // the application is ignored.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (now && widget()->isAncestorOf(now))
                keepFocusInView();
        });
    }

    // At its width, once it has one.
    int naturalHeight() const { return m_natural > 0 ? m_natural : naturalHeightFor(width()); }

    void setBound(std::optional<int> bound)
    {
        // std::exchange stores the new bound and returns the old one, so an equal bound ends here
        // without a new layout pass.
        if (std::exchange(m_bound, bound) == bound)
            return;
        updateGeometry();
        keepFocusInView();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int natural = naturalHeightFor(width);
        // The bound is a ceiling, not a height to fill: content of 300 bound to 200 takes 200, and
        // bound to 400 it still takes 300.
        return m_bound ? std::min(*m_bound, natural) : natural;
    }
    QSize sizeHint() const override
    {
        const int width = widget()->sizeHint().width();
        return {width, heightForWidth(width)};
    }
    // Lets the layout squeeze the body to any height; what no longer fits is scrolled to.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QScrollArea::resizeEvent(event);
        measure();
    }

    bool viewportEvent(QEvent *event) override
    {
        const bool handled = QScrollArea::viewportEvent(event);
        // A scroll bar that comes or goes changes the width the content has.
        if (event->type() == QEvent::Resize)
            measure();
        return handled;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            measure();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    int naturalHeightFor(int width) const
    {
        const QWidget *content = widget();
        // Content whose height does not depend on its width, or a width not known yet, falls back
        // to the size hint.
        return content->hasHeightForWidth() && width > 0 ? content->heightForWidth(width)
                                                         : content->sizeHint().height();
    }

    // Gives the content the viewport's width and the height it needs there, then reports that
    // height if it is new. It is called from several events for the same change, which is harmless
    // because a repeated measurement alters nothing.
    void measure()
    {
        QWidget *content = widget();
        const int width = viewport()->width();
        // Before the first layout there is no width to measure at, and m_natural keeps its last
        // value.
        if (width <= 0)
            return;
        const int height = naturalHeightFor(width);
        if (content->size() != QSize(width, height))
            content->resize(width, height);
        keepFocusInView();
        // Reporting only a real change matters: the callback can lead to a new bound, a new layout
        // and back into this method, and the equal height is what ends that round.
        if (std::exchange(m_natural, height) == height)
            return;
        updateGeometry();
        m_onNaturalHeightChanged();
    }

    void keepFocusInView()
    {
        QWidget *focused = QApplication::focusWidget();
        // Leaves 16 pixels above and below the field; the sideways margin is 0 as the content is
        // as wide as the viewport.
        if (focused && widget()->isAncestorOf(focused))
            ensureWidgetVisible(focused, 0, 16);
    }

    std::function<void()> m_onNaturalHeightChanged;
    std::optional<int> m_bound;
    // The content's height at the viewport's width; 0 until measured.
    int m_natural = 0;
};

// Each action goes to the panel that triggers it. The panels start out under the frame and move to
// the scrolled content when they are added to its layout.
TurnSteeringOverlay::TurnSteeringOverlay(const TurnSteeringMode &mode, Actions actions,
    const std::optional<ClarificationRecovery> &clarificationRecovery, QWidget *parent)
    : QWidget(parent)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("TurnSteeringOverlay"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *frame = new SteeringCardFrame(this);
    m_paused = new TurnSteeringPausedPanel(mode.pausedTasks(),
        {.onResume = std::move(actions.onResume), .onCancelPause = std::move(actions.onCancelPause)}, frame);
    m_question = new TurnSteeringQuestionPanel(steeringQuestion(mode), clarificationRecovery,
        std::move(actions.onSubmitClarification), frame);
    auto *content = new QWidget;
    auto *panels = new QVBoxLayout(content);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(0);
    m_handle = new SteeringGrabHandle(content);
    panels->addWidget(m_handle);
    panels->addWidget(m_paused);
    panels->addWidget(m_question);
    m_body = new TurnSteeringBody(
        content, [this] { Q_EMIT naturalHeightChanged(); }, frame);
    auto *stack = new QVBoxLayout(frame);
    stack->setContentsMargins(12, steeringShadowRoom, 12, 8);
    stack->setSpacing(0);
    stack->addWidget(m_body);
    m_rise =
        new RisingHost(frame, {.distance = std::nullopt, .durationMs = 250, .curve = QEasingCurve::OutCubic}, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_rise);
    // Last, because it runs fitBound, which touches the handle, both panels and the body.
    showPanelOfMode();
}

TurnSteeringOverlay::~TurnSteeringOverlay() = default;

void TurnSteeringOverlay::setInputs(const TurnSteeringMode &mode,
    const std::optional<ClarificationRecovery> &clarificationRecovery)
{
    m_mode = mode;
    m_question->setInputs(steeringQuestion(mode), clarificationRecovery);
    showPanelOfMode();
}

QString TurnSteeringOverlay::clarificationAnswer() const
{
    return m_question->clarificationAnswer();
}

int TurnSteeringOverlay::chromeRoom() const
{
    const bool paused = std::holds_alternative<TurnSteeringMode::Paused>(m_mode.kind);
    // The compact form puts its small top margin where the handle and header were, so that margin
    // is taken off the gain: a header room of 60 gives 24 + 60 - 8 = 76.
    return grabHandleHeight + (paused ? m_paused->headerRoom() : m_question->headerRoom()) - compactTopMargin;
}

// Adding the dropped room back keeps the choice in fitBound steady. Say the body needs 300 in full
// and 224 when compact, with a chromeRoom of 76: both forms give 332. Without it the compact form
// would give 256, a bound of 300 would look ample, the header would return and no longer fit, and
// the card would flip back and forth.
int TurnSteeringOverlay::naturalHeight() const
{
    // With what it dropped for the bound: the bound follows from this.
    return steeringShadowRoom + m_body->naturalHeight() + (m_compact ? chromeRoom() : 0) + 8;
}

void TurnSteeringOverlay::setHeightBound(std::optional<int> height)
{
    if (std::exchange(m_bound, height) != height)
        fitBound();
}

void TurnSteeringOverlay::fitBound()
{
    // A bound equal to the natural height still shows everything.
    const bool compact = m_bound && *m_bound < naturalHeight();
    if (std::exchange(m_compact, compact) != compact) {
        m_handle->setVisible(!compact);
        // Both panels are switched, not just the visible one, so that a later change of mode finds
        // the other in the right form.
        m_paused->setShowsHeader(!compact);
        m_question->setShowsHeader(!compact);
        m_body->widget()->layout()->setContentsMargins(0, compact ? compactTopMargin : 0, 0, 0);
    }
    // The overlay's bound includes the shadow's room and the gap below the card, which the body
    // does not own: 200 leaves it 200 - 24 - 8 = 168. A bound under 32 becomes 0 rather than
    // negative.
    m_body->setBound(m_bound ? std::optional<int>(std::max(0, *m_bound - steeringShadowRoom - 8)) : std::nullopt);
}

void TurnSteeringOverlay::showPanelOfMode()
{
    const bool paused = std::holds_alternative<TurnSteeringMode::Paused>(m_mode.kind);
    m_question->setVisible(!paused);
    m_paused->setVisible(paused);
    // The two headers may differ in height, so the choice of form is made again for the panel now
    // shown.
    fitBound();
}

} // namespace quorell
