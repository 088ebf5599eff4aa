/*
 * Stacks a resting widget and a spinner in one grid cell and paints a symbol in their place when
 * both are hidden. setPhase drives it: it stores the phase, switches the two children, asks for a
 * repaint and announces the new value to assistive technology. Both paintEvent and the accessible
 * interface read the stored phase back, so what is drawn and what is read out come from the same
 * state.
 */
#include "ui/design/ActionPhaseLabel.h"

#include "ui/design/SmallSpinner.h"
#include "ui/design/Symbols.h"

#include <QtGui/QAccessible>
#include <QtGui/QPainter>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QGridLayout>

namespace quorell {

namespace {

constexpr int kPhaseSymbolSide = 14;

// Reads the phase as the accessibility value of the whole label.
class ActionPhaseLabelAccessible final : public QAccessibleWidget
{
public:
    explicit ActionPhaseLabelAccessible(ActionPhaseLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return accessibilityValue(static_cast<ActionPhaseLabel *>(widget())->phase());
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *actionPhaseLabelAccessible(const QString &className, QObject *object)
{
    // The name carries the namespace, as the meta-object gives it; the cast below relies on this
    // match.
    if (className == QLatin1String("quorell::ActionPhaseLabel"))
        return new ActionPhaseLabelAccessible(static_cast<ActionPhaseLabel *>(object));
    return nullptr;
}

} // namespace

ActionPhaseLabel::ActionPhaseLabel(QWidget *rest, QWidget *parent)
    : QWidget(parent)
    , m_rest(rest)
    , m_spinner(new SmallSpinner(this))
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(actionPhaseLabelAccessible), true);
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("ActionPhaseLabel"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_rest, 0, 0, Qt::AlignCenter);
    // A hidden widget normally gives up its room in a layout; keeping it holds the cell at least
    // at the resting widget's size in the other phases.
    QSizePolicy keepsSize = m_rest->sizePolicy();
    keepsSize.setRetainSizeWhenHidden(true);
    m_rest->setSizePolicy(keepsSize);
    layout->addWidget(m_spinner, 0, 0, Qt::AlignCenter);
    m_spinner->hide();
}

void ActionPhaseLabel::setPhase(ActionPhase phase)
{
    if (phase == m_phase)
        return;
    // Stored before the announcement below, since a reader told of the change may ask for the
    // value at once, and that is read from here.
    m_phase = phase;
    m_rest->setVisible(phase == ActionPhase::idle);
    m_spinner->setVisible(phase == ActionPhase::working);
    update();
    QAccessibleValueChangeEvent changed(this, accessibilityValue(phase));
    QAccessible::updateAccessibility(&changed);
}

void ActionPhaseLabel::paintEvent(QPaintEvent *)
{
    // In these two phases a child widget is what shows, so there is nothing to paint.
    if (m_phase == ActionPhase::idle || m_phase == ActionPhase::working)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(foregroundRole());
    const QString symbol = m_phase == ActionPhase::succeeded ? QStringLiteral("checkmark") : QStringLiteral("xmark");
    QRect area(0, 0, kPhaseSymbolSide, kPhaseSymbolSide);
    // In a label 80 by 20 the centre is (39, 9), which puts the 14-pixel square at (33, 3).
    area.moveCenter(rect().center());
    symbolIcon(symbol, ink).paint(&painter, area);
}

} // namespace quorell
