/*
 * Configures a StoneButton through its constructor alone; the empty first colour leaves out the
 * fill.
 */
#include "ui/design/SecondaryButton.h"

namespace quorell {

SecondaryButton::SecondaryButton(const QString &text, qreal cornerRadius, QWidget *parent)
    : StoneButton(text, cornerRadius, {std::nullopt, StoneColor::text, StoneColor::border}, parent)
{
}

} // namespace quorell
