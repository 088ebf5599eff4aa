#include "ui/message/TurnSteeringOverlay.h"

#include "ui/design/CardShadow.h"
#include "ui/design/RisingHost.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/message/TurnSteeringPanels.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// Room above the card for its shadow, which is cast upwards.
constexpr int steeringShadowRoom = 24;
constexpr qreal steeringCornerRadius = 24;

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
    explicit SteeringGrabHandle(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(12 + 4 + 8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(stoneColor(StoneColor::border, *this));
        painter.drawRoundedRect(QRectF((width() - 36) / 2.0, 12, 36, 4), 2, 2);
    }
};

// The card: the surface nearly opaque, an outline fading from the top
// leading corner, and a shadow cast upwards; the card is inset by the
// overlay's padding (12 at the sides, 8 below) and the shadow's room above.
class SteeringCardFrame final : public QWidget
{
public:
    explicit SteeringCardFrame(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("steering-card"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    QRectF card() const { return QRectF(rect()).adjusted(12, steeringShadowRoom, -12, -8); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = card();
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
        painter.drawPath(roundedShape(bounds.adjusted(0.5, 0.5, -0.5, -0.5), steeringCornerRadius - 0.5));
    }
};

} // namespace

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
    m_question = new TurnSteeringQuestionPanel(
        steeringQuestion(mode), clarificationRecovery, std::move(actions.onSubmitClarification), frame);
    auto *stack = new QVBoxLayout(frame);
    stack->setContentsMargins(12, steeringShadowRoom, 12, 8);
    stack->setSpacing(0);
    stack->addWidget(new SteeringGrabHandle(frame));
    stack->addWidget(m_paused);
    stack->addWidget(m_question);
    m_rise = new RisingHost(frame, {.distance = std::nullopt, .durationMs = 250, .curve = QEasingCurve::OutCubic}, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_rise);
    showPanelOfMode();
}

TurnSteeringOverlay::~TurnSteeringOverlay() = default;

void TurnSteeringOverlay::setInputs(
    const TurnSteeringMode &mode, const std::optional<ClarificationRecovery> &clarificationRecovery)
{
    m_mode = mode;
    m_question->setInputs(steeringQuestion(mode), clarificationRecovery);
    showPanelOfMode();
}

QString TurnSteeringOverlay::clarificationAnswer() const
{
    return m_question->clarificationAnswer();
}

void TurnSteeringOverlay::showPanelOfMode()
{
    const bool paused = std::holds_alternative<TurnSteeringMode::Paused>(m_mode.kind);
    m_question->setVisible(!paused);
    m_paused->setVisible(paused);
}

} // namespace quorell
