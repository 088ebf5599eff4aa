/*
 * Puts an on/off hand-off switch behind a menu chip. The owner's state comes in through
 * setHandoffs(), which stores it, restyles the face, reports a change of state to accessibility
 * and rebuilds the menu. A click on the switch goes the other way: it hands the opposite state to
 * the owner's callback and changes nothing here itself. The face decides from its own width
 * whether its text is drawn.
 */
#include "ui/composer/HandoffsMenu.h"

#include "ui/design/AccessibleDescription.h"
#include "ui/design/ScaledLength.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QMenu>

#include <cmath>

namespace quorell {

namespace {

constexpr int handoffsSpacing = 4;
constexpr int handoffsMinimumHeight = 28;

// The face: the arrows, "Hand-offs" when it fits, and the chevron.
class HandoffsFace final : public QWidget
{
public:
    HandoffsFace()
    {
        setObjectName(QStringLiteral("HandoffsFace"));
        setMinimumHeight(handoffsMinimumHeight);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    void setOn(bool on)
    {
        // The text is empty until the first call, so a first call with false, which equals the
        // default of m_on, still sets the text and font.
        if (on == m_on && !m_text.isEmpty())
            return;
        m_on = on;
        m_text = QStringLiteral("Hand-offs");
        setFont(appFont(this, TextStyle::caption, on ? FontWeight::semibold : FontWeight::regular));
        // The heavier weight can change the text's width, and with it both the size hint and the
        // point at which the text fits.
        updateGeometry();
        update();
    }

    // Worked out from the current width each time, with nothing stored. With arrows of 12, a
    // chevron of 9 and a text of 50, the full width is 12 + 4 + 9 + 50 + 4 = 79, so at 78 the text
    // is left out.
    bool showsText() const { return width() >= fullWidth(); }

    QSize sizeHint() const override { return {fullWidth(), handoffsMinimumHeight}; }
    // Lets a layout squeeze the face down to the two symbols.
    QSize minimumSizeHint() const override { return {compactWidth(), handoffsMinimumHeight}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor foreground = stoneColor(m_on ? StoneColor::accent : StoneColor::textTertiary, *this);
        const int arrows = arrowSide();
        const int chevron = chevronSide();
        qreal x = 0;
        const qreal middle = height() / 2.0;
        symbolIcon(u"arrow.left.arrow.right", foreground)
            .paint(&painter, QRect(0, int(middle - arrows / 2.0), arrows, arrows));
        // The advances here have to add up to compactWidth() and fullWidth(); if they drift apart,
        // the chevron is cut off or the text vanishes too early.
        x += arrows + handoffsSpacing;
        if (showsText()) {
            painter.setPen(foreground);
            painter.setFont(font());
            const qreal textWidth = QFontMetricsF(font()).horizontalAdvance(m_text);
            painter.drawText(QRectF(x, 0, std::ceil(textWidth), height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
            x += std::ceil(textWidth) + handoffsSpacing;
        }
        symbolIcon(u"chevron.down", stoneColor(StoneColor::textSecondary, *this))
            .paint(&painter, QRect(int(x), int(middle - chevron / 2.0), chevron, chevron));
    }

private:
    int arrowSide() const { return qRound(scaledLength(this, 12, TextStyle::caption)); }
    int chevronSide() const { return qRound(scaledLength(this, 9, TextStyle::caption2)); }
    int compactWidth() const { return arrowSide() + handoffsSpacing + chevronSide(); }
    int fullWidth() const
    {
        return compactWidth() + int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text))) + handoffsSpacing;
    }

    bool m_on = false;
    QString m_text;
};

// Reads "On" or "Off" as the accessibility value of the whole menu, and
// ahead of its description.
class HandoffsMenuAccessible final : public QAccessibleWidget
{
public:
    explicit HandoffsMenuAccessible(HandoffsMenu *menu)
        : QAccessibleWidget(menu, QAccessible::ButtonMenu)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return static_cast<HandoffsMenu *>(widget())->isOn() ? QStringLiteral("On") : QStringLiteral("Off");
        // What AT-SPI carries of the state: the bridge sends no value text.
        if (kind == QAccessible::Description)
            return accessibleDescriptionOf({text(QAccessible::Value), QAccessibleWidget::text(kind)});
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *handoffsMenuAccessible(const QString &className, QObject *object)
{
    // Qt passes the class name with its namespace, so renaming either one without changing this
    // string would silently lose the On/Off reading.
    if (className == QLatin1String("quorell::HandoffsMenu"))
        return new HandoffsMenuAccessible(static_cast<HandoffsMenu *>(object));
    // Null tells Qt to go on looking for another factory, which it must do for all other widgets.
    return nullptr;
}

} // namespace

HandoffsMenu::HandoffsMenu(QWidget *parent)
    : ComposerMenuChip(new HandoffsFace, parent)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(handoffsMenuAccessible), true);
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("thread-agent-handoffs"));
    setAccessibleName(QStringLiteral("Agent hand-offs"));
    setAccessibleDescription(
        QStringLiteral("Choose whether your agents can ask another of your agents to take the next turn here"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Gives the face its text and fills the menu before the owner has passed any state.
    setHandoffs({});
}

bool HandoffsMenu::showsText() const
{
    // The cast relies on the constructor handing a HandoffsFace to the base class.
    return static_cast<HandoffsFace *>(face())->showsText();
}

void HandoffsMenu::setHandoffs(const ComposerHandoffs &handoffs)
{
    // Taken before the new state is stored, so passing the same state again sends no accessibility
    // event.
    const bool changed = handoffs.isOn != m_handoffs.isOn;
    m_handoffs = handoffs;
    static_cast<HandoffsFace *>(face())->setOn(handoffs.isOn);
    if (changed) {
        QAccessibleValueChangeEvent event(this, isOn() ? QStringLiteral("On") : QStringLiteral("Off"));
        QAccessible::updateAccessibility(&event);
    }
    rebuildMenu();
}

void HandoffsMenu::rebuildMenu()
{
    // This also runs from within the toggle's own triggered handler, so the action that is still
    // emitting must not be destroyed on the spot.
    clearMenuLater(*menu());
    auto *toggle = new QAction(QStringLiteral("Agent Hand-offs"), menu());
    toggle->setObjectName(QStringLiteral("agent-handoffs-toggle"));
    toggle->setCheckable(true);
    toggle->setChecked(m_handoffs.isOn);
    connect(toggle, &QAction::triggered, this, [this] {
        // Copied because the owner may answer by calling setHandoffs(), which replaces m_handoffs,
        // and its callback, while that callback is still running. The owner may also delete this
        // menu, which the guarded pointer below detects.
        const std::function<void(bool)> set = m_handoffs.set;
        // Derived from the owner's state, not from the action, whose check mark Qt has already
        // flipped when triggered arrives: with isOn true, false is requested.
        const bool wanted = !m_handoffs.isOn;
        const QPointer<HandoffsMenu> alive(this);
        if (set)
            set(wanted);
        // The switch shows what the owner passes, never the click.
        if (alive)
            rebuildMenu();
    });
    menu()->addAction(toggle);
    auto *subtitle = new QAction(QStringLiteral("Your agents can pass the turn to each other"), menu());
    // Disabled so that it serves as a caption under the switch and cannot be chosen.
    subtitle->setEnabled(false);
    menu()->addAction(subtitle);
}

} // namespace quorell
