#include "ui/design/ActionPhaseLabel.h"

#include "ui/design/Symbols.h"

#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtGui/QPainter>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QGridLayout>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace quorell {

namespace {

constexpr int kSpinnerSpokes = 8;
constexpr int kSpinnerSide = 14;
constexpr int kPhaseSymbolSide = 14;
constexpr auto kSpinnerStepInterval = std::chrono::milliseconds(90);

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
    if (className == QLatin1String("quorell::ActionPhaseLabel"))
        return new ActionPhaseLabelAccessible(static_cast<ActionPhaseLabel *>(object));
    return nullptr;
}

} // namespace

ActionPhaseLabel::ActionPhaseLabel(QWidget *rest, QWidget *parent)
    : QWidget(parent)
    , m_rest(rest)
    , m_spin(new QTimer(this))
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(actionPhaseLabelAccessible), true);
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("ActionPhaseLabel"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_rest, 0, 0, Qt::AlignCenter);
    QSizePolicy keepsSize = m_rest->sizePolicy();
    keepsSize.setRetainSizeWhenHidden(true);
    m_rest->setSizePolicy(keepsSize);
    m_spin->setInterval(kSpinnerStepInterval);
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_spinStep = (m_spinStep + 1) % kSpinnerSpokes;
        update();
    });
}

void ActionPhaseLabel::setPhase(ActionPhase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    m_rest->setVisible(phase == ActionPhase::idle);
    if (phase == ActionPhase::working)
        m_spin->start();
    else
        m_spin->stop();
    update();
    QAccessibleValueChangeEvent changed(this, accessibilityValue(phase));
    QAccessible::updateAccessibility(&changed);
}

void ActionPhaseLabel::paintEvent(QPaintEvent *)
{
    if (m_phase == ActionPhase::idle)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(foregroundRole());
    if (m_phase == ActionPhase::working) {
        paintSpinner(painter, ink);
        return;
    }
    const QString symbol = m_phase == ActionPhase::succeeded ? QStringLiteral("checkmark") : QStringLiteral("xmark");
    QRect area(0, 0, kPhaseSymbolSide, kPhaseSymbolSide);
    area.moveCenter(rect().center());
    symbolIcon(symbol, ink).paint(&painter, area);
}

// Spokes around the centre, the leading one darkest, the ones behind it
// fading: a turn every eight steps of the timer.
void ActionPhaseLabel::paintSpinner(QPainter &painter, const QColor &ink) const
{
    const QPointF centre = QRectF(rect()).center();
    const qreal outer = kSpinnerSide / 2.0;
    const qreal inner = outer * 0.45;
    for (int spoke = 0; spoke < kSpinnerSpokes; ++spoke) {
        const int age = (m_spinStep - spoke + kSpinnerSpokes) % kSpinnerSpokes;
        QColor color = ink;
        color.setAlphaF(float(std::max(0.2, 1.0 - age * 0.11)));
        painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
        const qreal angle = 2 * std::numbers::pi * spoke / kSpinnerSpokes;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.drawLine(centre + direction * inner, centre + direction * outer);
    }
}

} // namespace quorell
