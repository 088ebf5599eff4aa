/*
 * Leaves a parentless section untouched when asked to show it, so the caller must ask again after
 * a parent change.
 */
#include "ui/tasks/SectionVisibility.h"

#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

namespace quorell {

void showSection(QWidget &section, bool shows)
{
    if (section.parentWidget())
        section.setVisible(shows);
    else if (!shows)
        section.hide();
}

bool placedSection(const QEvent &event)
{
    return event.type() == QEvent::ParentChange;
}

} // namespace quorell
