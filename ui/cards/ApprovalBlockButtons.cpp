/*
 * Draws a text button with an optional trailing symbol and tells assistive technology whether it
 * is an expanded or collapsed disclosure. The first button constructed installs an accessibility
 * factory, which wraps objects of this class in an interface that reads its text and expanded
 * value live. Size hint and painting compute the same widths separately, so a change to one must
 * be made in the other.
 */
#include "ui/cards/ApprovalBlockButtons.h"

#include "ui/design/FocusRing.h"
#include "ui/design/Symbols.h"

#include <QtGui/QAccessible>
#include <QtGui/QPainter>
#include <QtWidgets/QAccessibleWidget>

namespace quorell {

namespace {

constexpr int kCardButtonSymbolGap = 4;

// A button, and a disclosure when it says so: expandable, expanded or
// collapsed, the states a screen reader tells of a toggle that shows more.
class CardTextButtonAccessible final : public QAccessibleWidget
{
public:
    explicit CardTextButtonAccessible(CardTextButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    // An explicit accessible name wins; without one the visible text serves as the name. Other
    // kinds of text come from the base class.
    QString text(QAccessible::Text kind) const override
    {
        auto *button = static_cast<CardTextButton *>(widget());
        if (kind == QAccessible::Name && button->accessibleName().isEmpty())
            return button->text();
        return QAccessibleWidget::text(kind);
    }

    // Without an expanded value no disclosure flag is set, and the control is reported as an
    // ordinary button.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (const std::optional<bool> expanded = static_cast<CardTextButton *>(widget())->expanded()) {
            state.expandable = true;
            state.expanded = *expanded;
            state.collapsed = !*expanded;
        }
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &name) override
    {
        // Goes through click(), so an assistive press emits the same clicked signal as the mouse.
        if (name == pressAction() && widget()->isEnabled())
            static_cast<CardTextButton *>(widget())->click();
    }
};

// Qt asks its factories about classes of all kinds, so returning null for others lets them be
// handled elsewhere. The string must match the namespace-qualified class name.
QAccessibleInterface *cardTextButtonAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("quorell::CardTextButton"))
        return new CardTextButtonAccessible(static_cast<CardTextButton *>(object));
    return nullptr;
}

} // namespace

CardTextButton::CardTextButton(const QString &text, const QFont &font, StoneColor ink, QWidget *parent)
    : QAbstractButton(parent)
    , m_ink(ink)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(cardTextButtonAccessible), true);
    Q_UNUSED(installed);
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CardTextButton::setTrailingSymbol(const std::optional<QString> &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    updateGeometry();
    update();
}

// The value is stored before the event goes out, because a listener may ask state() at once. No
// repaint is needed, as painting doesn't read it.
void CardTextButton::setExpanded(std::optional<bool> expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

int CardTextButton::symbolSide() const
{
    // A small-scale symbol: a little over the text's cap height.
    return QFontMetrics(font()).capHeight() + 2;
}

QSize CardTextButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // With a text advance of 50 and a cap height of 9, the width is 51, plus 4 and 11 for a
    // symbol, so 66. Painting puts that symbol at 55, and it ends exactly at 66.
    int width = metrics.horizontalAdvance(text()) + 1;
    if (m_symbol)
        width += kCardButtonSymbolGap + symbolSide();
    return {width, std::max(minimumHeight, metrics.height())};
}

QSize CardTextButton::minimumSizeHint() const
{
    return sizeHint();
}

void CardTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Pressed takes precedence over disabled. Opacity is set first, so it also dims the symbol and
    // the focus ring.
    painter.setOpacity(isDown() ? 0.6 : isEnabled() ? 1.0 : 0.4);
    const QColor ink = stoneColor(m_ink, *this);
    painter.setPen(ink);
    painter.setFont(font());
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text()) + 1;
    painter.drawText(QRect(0, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (m_symbol) {
        const int side = symbolSide();
        const QRect symbol(textWidth + kCardButtonSymbolGap, (height() - side) / 2, side, side);
        symbolIcon(*m_symbol, ink).paint(&painter, symbol);
    }
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), 3, *this);
}

} // namespace quorell
