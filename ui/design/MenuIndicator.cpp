/*
 * Hides the arrow with a style sheet on this one button, replacing any sheet the button had of its
 * own.
 */
#include "ui/design/MenuIndicator.h"

#include <QtWidgets/QToolButton>

namespace quorell {

void hideMenuIndicator(QToolButton &button)
{
    button.setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
}

} // namespace quorell
