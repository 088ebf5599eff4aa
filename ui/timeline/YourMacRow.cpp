/*
 * Builds a notice of three fixed lines in the constructor, after which just the colours change,
 * with the scheme. The labels are for the eye only; the panel around them carries the same three
 * texts as its accessible name.
 */
#include "ui/timeline/YourMacRow.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/Panel.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

QLabel *yourMacRowLine(const QString &text, const QFont &font, StoneColor color, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // Without this QLabel guesses the format, and a translation that looks like markup would be
    // rendered as such.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    hideFromAccessibility(*label);
    // Starts from the label's own palette and replaces just the role QLabel draws its text in, so
    // the other roles keep their values.
    followColorScheme(*label, [label, color](ColorScheme scheme) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, stoneColor(color, scheme));
        label->setPalette(colours);
    });
    return label;
}

} // namespace

YourMacRow::YourMacRow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("YourMacRow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *stack = new QWidget;
    auto *lines = new QVBoxLayout(stack);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    const QString title = QCoreApplication::translate("YourMacRow", "Your computer");
    const QString state = QCoreApplication::translate("YourMacRow", "Not connected");
    const QString detail =
        QCoreApplication::translate("YourMacRow", "Threads that need it are paused until it connects.");
    lines->addWidget(
        yourMacRowLine(title, appCaption(this), StoneColor::textSecondary, QStringLiteral("title"), stack));
    lines->addWidget(
        yourMacRowLine(state, appSubheadlineMedium(this), StoneColor::text, QStringLiteral("state"), stack));
    lines->addWidget(
        yourMacRowLine(detail, appFootnote(this), StoneColor::textTertiary, QStringLiteral("detail"), stack));

    // Uses the same translated strings as the labels, so sight and speech agree. A line added to
    // the stack must be added to this name too, since its label is hidden from screen readers.
    auto *panel = new Panel(stack, 16, 16, this);
    panel->setObjectName(QStringLiteral("your-mac-row"));
    panel->setAccessibleName(title + QStringLiteral(", ") + state + QStringLiteral(", ") + detail);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
}

} // namespace quorell
