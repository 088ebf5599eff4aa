#pragma once

class QWidget;

namespace quorell {

// Puts the widget's children in the order its layout lays them out, a nested
// layout's in its place: a screen reader reads a widget's children in the
// order Qt keeps them, the order they were made in, whatever the layout
// shows. Call it again whenever the layout's order changes. Children outside
// the layout keep their order among themselves.
void orderChildrenAsLaidOut(QWidget &widget);

} // namespace quorell
