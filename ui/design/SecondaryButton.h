#pragma once

#include "ui/design/StoneButton.h"

namespace quorell {

// The button beside a primary one: no fill, a one-pixel border inside its
// rounded edge; a click anywhere inside the border presses it.
class SecondaryButton final : public StoneButton
{
    Q_OBJECT

public:
    SecondaryButton(const QString &text, qreal cornerRadius, QWidget *parent = nullptr);
};

} // namespace quorell
