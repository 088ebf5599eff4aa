#pragma once

#include "ui/workspace/SymbolTintPicker.h"

#include "ui/design/StonePopup.h"

namespace quorell {

// A symbol and tint picker in a popup under the control it opens from
// (above it where the screen ends under it).
class SymbolTintPopover final : public StonePopup
{
    Q_OBJECT

public:
    SymbolTintPopover(SymbolTintPicker::Fields fields, QWidget *parent);

    SymbolTintPicker *picker() const { return m_picker; }
    // Shows the popup just under the anchor, its search field taking the keys.
    void showUnder(const QWidget &anchor);

private:
    SymbolTintPicker *m_picker;
};

} // namespace quorell
