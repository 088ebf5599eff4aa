#pragma once

#include "ui/design/StoneButton.h"

namespace quorell {

// The confirming button of sheets and cards: its label in the button text
// colour on the button fill.
class PrimaryButton final : public StoneButton
{
    Q_OBJECT

public:
    PrimaryButton(const QString &text, qreal cornerRadius, QWidget *parent = nullptr);
};

} // namespace quorell
