/*
 * Builds a one-row bar with a question and two text buttons, and turns presses on them into calls
 * to the host's callbacks. The bar widget paints its own surface and sits inside a RisingHost,
 * which is the sole content of the prompt's outer layout. Nothing here changes after construction:
 * a press leaves the prompt as it is.
 */
#include "ui/message/PostCancelSteerPrompt.h"

#include "ui/design/PlainTextButton.h"
#include "ui/design/RisingHost.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/thread/ParticipantChip.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

// The bar's rounded surface, slightly see-through, with its outline.
class SteerPromptBar final : public QWidget
{
public:
    SteerPromptBar() { setObjectName(QStringLiteral("steer-prompt-bar")); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = stoneColor(StoneColor::surface, *this);
        fill.setAlphaF(0.9f);
        // No pen while filling: the outline is a separate stroke, drawn afterwards so that it lies
        // on top of the translucent fill.
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(roundedShape(QRectF(rect()), 12));
        strokeInsideEdge(painter, QRectF(rect()), 12, stoneColor(StoneColor::border, *this));
    }
};

} // namespace

PostCancelSteerPrompt::PostCancelSteerPrompt(QString cancelledTurnId, std::function<void(const QString &)> onSteer,
    std::function<void()> onDismiss, QWidget *parent)
    : QWidget(parent)
    , m_cancelledTurnId(std::move(cancelledTurnId))
    , m_onSteer(std::move(onSteer))
    , m_onDismiss(std::move(onDismiss))
{
    setObjectName(QStringLiteral("PostCancelSteerPrompt"));
    // Takes extra width but keeps the height of its size hint, so a tall parent does not stretch
    // the bar.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *bar = new SteerPromptBar;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);

    row->addWidget(symbolLabel(u"arrow.uturn.right.circle.fill", 16, StoneColor::textTertiary), 0, Qt::AlignVCenter);
    QLabel *question = timelineRowLabel(appFootnote(this), StoneColor::text);
    question->setText(QStringLiteral("Add more context?"));
    row->addWidget(question, 0, Qt::AlignVCenter);
    // The stretch takes up the spare width, which keeps the question at the left and the answers
    // at the right.
    row->addStretch(1);

    auto *answers = new QHBoxLayout;
    answers->setSpacing(8);
    auto *steer = new PlainTextButton(QStringLiteral("Steer"), {.ink = StoneColor::accent});
    steer->setObjectName(QStringLiteral("steer-prompt-steer"));
    steer->setFont(appFootnote(this));
    QLabel *dot = timelineRowLabel(appCaption(this), StoneColor::textSecondary);
    dot->setText(QStringLiteral("\u00B7"));
    dot->setAccessibleName(QString());
    auto *dismiss = new PlainTextButton(QStringLiteral("Dismiss"), {.ink = StoneColor::textTertiary});
    dismiss->setObjectName(QStringLiteral("steer-prompt-dismiss"));
    dismiss->setFont(appCaption(this));
    answers->addWidget(steer, 0, Qt::AlignVCenter);
    answers->addWidget(dot, 0, Qt::AlignVCenter);
    answers->addWidget(dismiss, 0, Qt::AlignVCenter);
    // Until this call the nested layout belongs to no widget. Adding it to the row also makes the
    // bar the parent of Steer, the dot and Dismiss.
    row->addLayout(answers);

    // A spring that settles with a little overshoot.
    QEasingCurve spring(QEasingCurve::OutBack);
    // Lower than Qt's default of about 1.70. At 0.8 the curve peaks about 2.3 % past its end
    // value, which over a distance of 8 is roughly 0.2 of a pixel. It is set before the curve is
    // copied into the options below.
    spring.setOvershoot(0.8);
    m_rise = new RisingHost(bar, {.distance = 8, .durationMs = 300, .curve = spring});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_rise);

    // Copies: the host may delete the bar while its action runs.
    connect(steer, &QAbstractButton::clicked, this, [this] {
        const auto onSteer = m_onSteer;
        // The callback takes the id by reference, so passing the member itself would leave it
        // dangling if this widget were deleted during the call.
        const QString turnId = m_cancelledTurnId;
        // An empty std::function throws when called; with this test a missing callback makes the
        // press do nothing.
        if (onSteer)
            onSteer(turnId);
    });
    connect(dismiss, &QAbstractButton::clicked, this, [this] {
        const auto onDismiss = m_onDismiss;
        if (onDismiss)
            onDismiss();
    });
}

} // namespace quorell
