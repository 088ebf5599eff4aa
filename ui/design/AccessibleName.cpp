/*
 * Compares the new name with the widget's present one and sets only a different one.
 */
#include "ui/design/AccessibleName.h"

#include <QtWidgets/QWidget>

namespace quorell {

void setAccessibleNameWhenChanged(QWidget &widget, const QString &name)
{
    if (widget.accessibleName() != name)
        widget.setAccessibleName(name);
}

} // namespace quorell
