#pragma once

class QString;
class QWidget;

namespace quorell {

// Names the widget for assistive technology, telling it only of a real
// change: QWidget::setAccessibleName announces every call, so a view that
// sets its names at each refresh would have a screen reader hear the same
// name again at every one.
void setAccessibleNameWhenChanged(QWidget &widget, const QString &name);

} // namespace quorell
