#pragma once

class QToolButton;

namespace quorell {

// A pull-down button drawn without the style's small arrow: its title says
// it opens a menu, and the arrow would lie over the end of the title.
void hideMenuIndicator(QToolButton &button);

} // namespace quorell
