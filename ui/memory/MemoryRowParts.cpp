/*
 * Makes the memory screen's labels and fills its failure lines from the view state. A failure line
 * is an ordinary label from the same maker, so its colour follows the appearance too.
 */
#include "ui/memory/MemoryRowParts.h"

#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/PlainTextLabel.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "viewmodels/memory/MemoryPagesViewState.h"

#include <QtWidgets/QLabel>

namespace quorell {

QLabel *memoryLabel(const QString &text, const QFont &font, StoneColor ink, QWidget *parent)
{
    // Entries and names are written by people and agents: never markup.
    QLabel *label = plainTextLabel(text, font, ink, parent);
    // Starts from the label's present palette and replaces WindowText alone, so the other roles
    // keep their colours.
    followColorScheme(*label, [label, ink](ColorScheme scheme) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, stoneColor(ink, scheme));
        label->setPalette(colours);
    });
    return label;
}

QLabel *memoryFailureLine(const QString &text, QWidget *parent)
{
    // Not hidden here: the line stays as made until showMemoryFailure finds nothing under its key.
    QLabel *line = memoryLabel(text, appFootnote(parent), StoneColor::error, parent);
    line->setObjectName(QStringLiteral("memory-row-error"));
    return line;
}

void showMemoryFailure(QLabel &line, const MemoryPagesViewState &state, const QString &key)
{
    line.setText(state.failureText(key));
    line.setVisible(state.hasFailure(key));
}

} // namespace quorell
