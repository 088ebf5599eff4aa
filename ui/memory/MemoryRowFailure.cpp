/*
 * Builds a small failure label that starts hidden, then fills and shows or hides it from what the
 * view state holds under a key, so a later call with no failure hides it again.
 */
#include "ui/memory/MemoryRowFailure.h"

#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/memory/MemoryPagesViewState.h"

#include <QtWidgets/QLabel>

namespace quorell {

QLabel *makeMemoryRowFailure(QWidget *parent)
{
    QLabel *line = timelineRowLabel(appFootnote(parent), StoneColor::error, parent);
    line->setObjectName(QStringLiteral("memory-row-error"));
    line->hide();
    return line;
}

void showMemoryRowFailure(QLabel &line, const MemoryPagesViewState &state, const QString &key)
{
    line.setText(state.failureText(key));
    line.setVisible(state.hasFailure(key));
}

} // namespace quorell
