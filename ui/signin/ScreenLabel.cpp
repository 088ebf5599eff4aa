/*
 * Makes wrapping labels through one shared setup, and ties a widget's foreground to a stone colour
 * that is looked up again when the scheme changes.
 */
#include "ui/signin/ScreenLabel.h"

#include "ui/design/AccessibleHeading.h"
#include "ui/design/ColorSchemeFollower.h"

#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

// The label gets its text last: a heading is marked before its first text.
QLabel *filledScreenLabel(QLabel *label, const QString &text, const QFont &font, StoneColor ink,
    Qt::Alignment alignment)
{
    // Markup in a text, such as a notice's message, is shown as written and not interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    inkForeground(*label, ink);
    label->setText(text);
    return label;
}

} // namespace

QLabel *screenLabel(const QString &text, const QFont &font, StoneColor ink, Qt::Alignment alignment, QWidget *parent)
{
    return filledScreenLabel(new QLabel(parent), text, font, ink, alignment);
}

QLabel *screenHeading(const QString &text, const QFont &font, StoneColor ink, Qt::Alignment alignment, QWidget *parent)
{
    auto *label = new QLabel(parent);
    markAsAccessibleHeading(*label);
    return filledScreenLabel(label, text, font, ink, alignment);
}

void inkForeground(QWidget &widget, StoneColor ink)
{
    // Starts from the widget's present palette and replaces only its foreground role, so the other
    // colours set on it survive a scheme change.
    followColorScheme(widget, [&widget, ink](ColorScheme scheme) {
        QPalette colours = widget.palette();
        colours.setColor(widget.foregroundRole(), stoneColor(ink, scheme));
        widget.setPalette(colours);
    });
}

} // namespace quorell
