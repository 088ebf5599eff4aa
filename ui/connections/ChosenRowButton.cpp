/*
 * Paints a flat, full-width row and keeps its chosen state apart from the click that asks for it.
 * A click emits clicked without flipping the check; the owner answers through setChosen, which
 * sets the check, shows the tick and tells assistive technology. The text and symbols are child
 * labels that let the mouse through, so the button gets every press. They are also hidden from
 * accessibility, and an accessible interface installed by the first row speaks for them.
 */
#include "ui/connections/ChosenRowButton.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/FocusRing.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Symbols.h"

#include <QtCore/QEvent>
#include <QtGui/QAccessible>
#include <QtGui/QPainter>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

constexpr int chosenRowSymbolSide = 16;
constexpr int chosenRowMinimumHeight = 32;

// A button to assistive technology that can be selected, and is while its
// row is chosen.
class ChosenRowAccessible final : public QAccessibleWidget
{
public:
    explicit ChosenRowAccessible(QWidget *row)
        : QAccessibleWidget(row, QAccessible::Button)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        // Read from the button on each query, so there is no second copy of the state to keep in
        // step.
        state.selected = static_cast<const ChosenRowButton *>(widget())->isChosen();
        return state;
    }

    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }

    void doAction(const QString &actionName) override
    {
        if (actionName == QAccessibleActionInterface::pressAction())
            static_cast<ChosenRowButton *>(widget())->click();
    }
};

QAccessibleInterface *chosenRowAccessible(const QString &className, QObject *object)
{
    // Qt passes the meta-object's class name, namespace included, so this string must follow any
    // rename of the class. Null leaves other classes to the remaining factories.
    if (className == QLatin1String("quorell::ChosenRowButton"))
        return new ChosenRowAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

QLabel *chosenRowSymbolLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(chosenRowSymbolSide, chosenRowSymbolSide);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(*label);
    return label;
}

} // namespace

ChosenRowButton::ChosenRowButton(const QString &text, const QFont &font, const QString &leadingSymbol, QWidget *parent)
    : QPushButton(parent)
    , m_leadingSymbol(leadingSymbol)
    , m_text(new QLabel(text, this))
    , m_checkmark(chosenRowSymbolLabel(this))
{
    // The comma expression gives the static a value, so the factory is installed once however many
    // rows are built.
    static const bool installed = (QAccessible::installFactory(chosenRowAccessible), true);
    Q_UNUSED(installed);

    setCheckable(true);
    setFlat(true);
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    // The button has no text of its own and its label is hidden from accessibility, so the name
    // has to be set here.
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    if (!leadingSymbol.isEmpty()) {
        m_leading = chosenRowSymbolLabel(this);
        row->addWidget(m_leading);
    }
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(font);
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(*m_text);
    row->addWidget(m_text, 1);
    m_checkmark->hide();
    row->addWidget(m_checkmark);
    inkSymbols();
}

void ChosenRowButton::setChosen(bool chosen)
{
    // Rows start unchecked with the tick hidden; the two change together here, and an unchanged
    // answer sends no event.
    if (chosen == isChecked())
        return;
    setChecked(chosen);
    m_checkmark->setVisible(chosen);
    // The event says which state changed, not its new value. A listener then asks state(), so
    // setChecked must already have run.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

QSize ChosenRowButton::sizeHint() const
{
    // A push button's own hint ignores its layout. With 16-pixel text the layout gives 6 + 16 + 6
    // = 28, raised to 32; 24-pixel text gives 36, which stands.
    return layout()->sizeHint().expandedTo(QSize(0, chosenRowMinimumHeight));
}

void ChosenRowButton::nextCheckState()
{
    // The chooser decides what a click does and calls setChosen.
}

// The base class is not called, so no style frame is drawn; the labels paint themselves on top.
// Pressed wins over hover.
void ChosenRowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (isDown() || underMouse())
        painter.fillRect(rect(), stoneColor(isDown() ? StoneColor::hairline : StoneColor::hover, *this));
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), 4, *this);
}

void ChosenRowButton::changeEvent(QEvent *event)
{
    // The symbols are pixmaps with their colour baked in, so a new palette means drawing them
    // again.
    if (event->type() == QEvent::PaletteChange)
        inkSymbols();
    QPushButton::changeEvent(event);
}

void ChosenRowButton::inkSymbols()
{
    setStoneRole(*m_text, QPalette::WindowText, StoneColor::text);
    const qreal ratio = devicePixelRatioF();
    m_checkmark->setPixmap(symbolIcon(u"checkmark", stoneColor(StoneColor::accent, *this))
                               .pixmap(QSize(chosenRowSymbolSide, chosenRowSymbolSide), ratio));
    if (m_leading) {
        m_leading->setPixmap(symbolIcon(m_leadingSymbol, stoneColor(StoneColor::textSecondary, *this))
                                 .pixmap(QSize(chosenRowSymbolSide, chosenRowSymbolSide), ratio));
    }
}

} // namespace quorell
