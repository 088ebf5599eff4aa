/*
 * Adds no behaviour to StoneButton, only a fixed look whose third entry stays unset.
 */
#include "ui/design/PrimaryButton.h"

namespace quorell {

PrimaryButton::PrimaryButton(const QString &text, qreal cornerRadius, QWidget *parent)
    : StoneButton(text, cornerRadius, {StoneColor::buttonFill, StoneColor::buttonText, std::nullopt}, parent)
{
}

} // namespace quorell
