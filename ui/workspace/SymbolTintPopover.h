#pragma once

#include "ui/workspace/SymbolTintPicker.h"

#include <QtWidgets/QFrame>

namespace quorell {

// A symbol and tint picker in a popup under the control it opens from.
// Clicking outside it or Escape closes it, and every close says dismissed().
class SymbolTintPopover final : public QFrame
{
    Q_OBJECT

public:
    SymbolTintPopover(SymbolTintPicker::Fields fields, QWidget *parent);

    SymbolTintPicker *picker() const { return m_picker; }
    // Shows the popup just under the anchor, its search field taking the keys.
    void showUnder(const QWidget &anchor);

Q_SIGNALS:
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    SymbolTintPicker *m_picker;
};

} // namespace quorell
