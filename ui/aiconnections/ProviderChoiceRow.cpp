/*
 * Draws a provider, or a named symbol, as one wide button whose content is a layout of child
 * widgets instead of the button's own text and icon. Both constructors make the leading picture
 * and pass it to build(), which adds the texts and the chevron. Because the button itself holds no
 * text, the size methods answer from the layout and paintEvent() draws only the pressed and
 * focused looks.
 */
#include "ui/aiconnections/ProviderChoiceRow.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/FocusRing.h"
#include "ui/design/ProviderLogoBadge.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/aiconnections/ProviderChoices.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int providerChoiceLogoSide = 24;
constexpr int providerChoiceChevronSide = 12;
constexpr int providerChoiceVerticalMargin = 6;
constexpr qreal providerChoiceFocusRadius = 6;

// Words and symbols of the row: the row alone takes clicks and speaks.
template <typename Widget>
Widget *providerChoicePart(Widget *part)
{
    part->setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(*part);
    return part;
}

QLabel *providerChoiceSymbol(const QString &symbol, int side, QWidget *parent)
{
    auto *label = providerChoicePart(new QLabel(parent));
    // Fixed before followColorScheme() is called, since the drawing below takes the pixmap's size
    // from the label.
    label->setFixedSize(side, side);
    // The colour is part of the pixmap, so the symbol has to be drawn again for another scheme.
    followColorScheme(*label, [label, symbol](ColorScheme scheme) {
        label->setPixmap(symbolIcon(symbol, stoneColor(StoneColor::textTertiary, scheme))
                             .pixmap(label->size(), label->devicePixelRatioF()));
    });
    return label;
}

} // namespace

ProviderChoiceRow::ProviderChoiceRow(const ProviderChoice &choice, QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("provider-choice-") + choice.id);
    build(providerChoicePart(new ProviderLogoBadge(choice.logo, providerChoiceLogoSide, this)), choice.name,
        choice.subtitle);
}

// Has no choice to take an id from, so this kind of row gets no object name here.
ProviderChoiceRow::ProviderChoiceRow(const QString &name, const QString &symbol, QWidget *parent)
    : QPushButton(parent)
{
    build(providerChoiceSymbol(symbol, providerChoiceLogoSide, this), name, QString());
}

void ProviderChoiceRow::build(QWidget *leading, const QString &name, const QString &subtitle)
{
    setFlat(true);
    // Inside a dialog a push button is auto-default unless told otherwise, and Enter could then
    // press this row.
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Name "A" with subtitle "B" is read as "A, B"; without a subtitle it is just "A", with no
    // comma left over.
    setAccessibleName(subtitle.isEmpty() ? name : name + QStringLiteral(", ") + subtitle);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, providerChoiceVerticalMargin, 0, providerChoiceVerticalMargin);
    row->setSpacing(12);
    row->addWidget(leading, 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    QLabel *title = providerChoicePart(timelineRowLabel(appBody(this), StoneColor::text, this));
    title->setText(name);
    column->addWidget(title);
    if (!subtitle.isEmpty()) {
        QLabel *line = providerChoicePart(timelineRowLabel(appFootnote(this), StoneColor::textSecondary, this));
        line->setText(subtitle);
        column->addWidget(line);
    }
    // Stretches rather than an alignment, which would take the column out of
    // the row's height for its width: a name alone sits in the middle.
    column->insertStretch(0);
    column->addStretch();
    row->addLayout(column, 1);
    row->addWidget(providerChoiceSymbol(QStringLiteral("chevron.right"), providerChoiceChevronSide, this), 0,
        Qt::AlignVCenter);
}

// QPushButton would measure its own text and icon, which are empty here, and give a row too small
// for its content.
QSize ProviderChoiceRow::sizeHint() const
{
    return layout()->sizeHint();
}

QSize ProviderChoiceRow::minimumSizeHint() const
{
    return layout()->minimumSize();
}

// A narrower row wraps the subtitle onto more lines, and the layout turns that into a greater
// height. This works together with hasHeightForWidth() in the header.
int ProviderChoiceRow::heightForWidth(int width) const
{
    return layout()->heightForWidth(width);
}

// The base class is not called, so the style draws no button frame or background. The focus ring
// comes last to lie over the pressed fill.
void ProviderChoiceRow::paintEvent(QPaintEvent *)
{
    // The row lies on its section's surface; a press and the keyboard's focus show.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.fillRect(rect(), stoneColor(StoneColor::selection, *this));
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), providerChoiceFocusRadius, *this);
}

} // namespace quorell
