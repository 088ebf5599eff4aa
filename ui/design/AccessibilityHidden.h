#pragma once

class QWidget;

namespace quorell {

// Screen readers skip the widget and all it holds: the row around it
// carries the text.
void hideFromAccessibility(QWidget &widget);

} // namespace quorell
