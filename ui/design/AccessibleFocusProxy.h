#pragma once

class QWidget;

namespace quorell {

// Qt reads a widget that hands its focus to a proxy (a field's frame, a
// scroll area's viewport) as focused along with the proxy, so a screen
// reader hears several things focused at once. The widget keeps its proxy
// and is read focused no more; the proxy alone is. Call it before anything
// asks for the widget's interface.
void readFocusOnlyOnTheProxy(QWidget &holder);

} // namespace quorell
