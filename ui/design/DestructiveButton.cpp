/*
 * Only chooses the colours for StoneButton, whose painting and behaviour it keeps.
 */
#include "ui/design/DestructiveButton.h"

namespace quorell {

DestructiveButton::DestructiveButton(const QString &text, qreal cornerRadius, QWidget *parent)
    : StoneButton(text, cornerRadius, {StoneColor::error, StoneColor::buttonText, std::nullopt}, parent)
{
}

} // namespace quorell
