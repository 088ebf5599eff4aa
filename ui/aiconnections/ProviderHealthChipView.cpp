/*
 * Draws the state of a ProviderHealthChipViewModel as a dot or spinner, with a label and caption
 * in the full form. Showing the chip starts the model's run as a task, and hiding or destroying it
 * cancels that task. The model reports progress through its changed signal, which leads to
 * refresh, and refresh reads the whole state anew each time. Nothing is passed along with the
 * signal, so refresh can also be called at construction and on a palette change.
 */
#include "ui/aiconnections/ProviderHealthChipView.h"

#include "ui/design/PlainToolTip.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StatusDot.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"
#include "viewmodels/aiconnections/ProviderHealthChipViewModel.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

namespace {

using ChipState = ProviderHealthChipViewModel::ChipState;

// Connected and offline share the quiet tertiary colour, so the dot alone doesn't tell them apart;
// the help text or label has to. The error colour is kept for a server that isn't running and a
// model that isn't loaded.
StoneColor chipDotColor(ChipState state)
{
    switch (state) {
    case ChipState::connected:
    case ChipState::macOffline:
        return StoneColor::textTertiary;
    case ChipState::serverNotRunning:
    case ChipState::modelUnloaded:
        return StoneColor::error;
    case ChipState::unknown:
        break;
    }
    return StoneColor::textSecondary;
}

// The full form's capsule on the surface colour.
class ProviderHealthChipPill final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(stoneColor(StoneColor::surface, *this));
        // Half the height as radius turns the short ends into half circles: a pill 24 high gets a
        // radius of 12.
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
};

const QString chipCheckingName = QStringLiteral("Checking provider status");
constexpr int captionWidth = 220;

} // namespace

// The dot, the spinner and the pill's layout are built on m_pill, so m_pill has to be initialised
// before them. The dot starts without a colour and gets one from the refresh that ends the
// constructor.
ProviderHealthChipView::ProviderHealthChipView(std::shared_ptr<ProviderHealthChipViewModel> model, bool compact,
    QWidget *parent)
    : QWidget(parent)
    , m_model(std::move(model))
    , m_compact(compact)
    , m_pill(compact ? new QWidget(this) : new ProviderHealthChipPill(this))
    , m_pillLayout(new QHBoxLayout(m_pill))
    , m_dot(new StatusDot(QColor(), QString(), m_pill))
    , m_spinner(new SmallSpinner(m_pill))
{
    setObjectName(QStringLiteral("ProviderHealthChipView"));
    m_pill->setObjectName(QStringLiteral("ProviderHealthChipPill"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(m_pill, 0, Qt::AlignRight);
    m_dot->setObjectName(QStringLiteral("ProviderHealthChipMark"));
    // Multiplying before dividing keeps the integer result from collapsing to zero: a side of 20
    // would give 15 in the compact form and 12 in the full one.
    const int spinnerSide = compact ? SmallSpinner::side * 3 / 4 : SmallSpinner::side * 6 / 10;
    m_spinner->setFixedSize(spinnerSide, spinnerSide);
    m_pillLayout->addWidget(m_dot, 0, Qt::AlignVCenter);
    m_pillLayout->addWidget(m_spinner, 0, Qt::AlignVCenter);
    if (compact) {
        m_pillLayout->setContentsMargins(0, 0, 0, 0);
    } else {
        m_pillLayout->setContentsMargins(12, 4, 12, 4);
        m_pillLayout->setSpacing(4);
        // The label and the caption exist only in the full form; in the compact form both pointers
        // stay null.
        m_label = new QLabel(m_pill);
        m_label->setObjectName(QStringLiteral("ProviderHealthChipLabel"));
        m_label->setTextFormat(Qt::PlainText);
        m_label->setFont(appCaption(this));
        m_pillLayout->addWidget(m_label);
        m_caption = new QLabel(this);
        m_caption->setObjectName(QStringLiteral("ProviderHealthChipCaption"));
        m_caption->setTextFormat(Qt::PlainText);
        m_caption->setFont(appCaption(this));
        m_caption->setWordWrap(true);
        m_caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
        m_caption->setMaximumWidth(captionWidth);
        column->addWidget(m_caption, 0, Qt::AlignRight);
    }
    connect(m_model.get(), &ProviderHealthChipViewModel::changed, this, &ProviderHealthChipView::refresh);
    refresh();
}

ProviderHealthChipView::~ProviderHealthChipView()
{
    m_task.cancel();
}

void ProviderHealthChipView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show event that arrives while a run is still going must not start a second one on the same
    // model.
    if (!m_task.isFinished())
        return;
    // The task captures the model and not the view, so it never touches a chip that has been
    // destroyed.
    m_task = startTaskNow([model = m_model](CancellationToken token) { return model->run(std::move(token)); });
}

void ProviderHealthChipView::hideEvent(QHideEvent *event)
{
    m_task.cancel();
    QWidget::hideEvent(event);
}

void ProviderHealthChipView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The dot's colour is resolved from the palette when it is set, so a new palette needs another
    // refresh.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

void ProviderHealthChipView::refresh()
{
    const ProviderHealthChipViewModel &model = *m_model;
    const bool checking = model.isChecking();
    m_dot->setVisible(!checking);
    m_spinner->setVisible(checking);
    m_dot->setColor(stoneColor(chipDotColor(model.state()), *this));
    const QString help = model.helpText();
    if (m_compact) {
        setAccessibleName(checking ? chipCheckingName : help);
        setToolTip(plainToolTip(help));
        m_dot->setAccessibleName(accessibleName());
        m_dot->setToolTip(toolTip());
        // Leaving here keeps the compact form away from the null label and caption.
        return;
    }
    m_pill->setAccessibleName(checking ? chipCheckingName : model.label());
    setAccessibleName(m_pill->accessibleName());
    m_label->setText(model.label());
    inkWithStone(*m_label, StoneColor::textTertiary);
    // The caption needs both a state other than connected and a message, which also makes reading
    // the optional below valid.
    const bool explains = model.state() != ChipState::connected && model.fixActionMessage().has_value();
    m_caption->setText(explains ? *model.fixActionMessage() : QString());
    // A wrapping label asks for less than a short line needs.
    m_caption->setMinimumWidth(
        std::min(captionWidth, m_caption->fontMetrics().horizontalAdvance(m_caption->text()) + 1));
    m_caption->setVisible(explains);
    inkWithStone(*m_caption, StoneColor::textSecondary);
}

} // namespace quorell
