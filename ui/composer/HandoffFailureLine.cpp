/*
 * A caption whose text, font and height limit are set once; afterwards only its colour follows the
 * colour scheme and its visibility the recipient.
 */
#include "ui/composer/HandoffFailureLine.h"

#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/Typography.h"
#include "viewmodels/composer/ComposerRecipientRow.h"

namespace quorell {

HandoffFailureLine::HandoffFailureLine(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("HandoffFailureLine"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(appCaption(this));
    setText(QStringLiteral("Couldn’t confirm the hand-off setting. Try again."));
    setContentsMargins(4, 0, 4, 0);
    // At most three lines.
    setMaximumHeight(fontMetrics().lineSpacing() * 3);
    followColorScheme(*this, [this](ColorScheme scheme) {
        // Works on a copy of the current palette so that only the text role changes and the other
        // roles survive.
        QPalette ink = palette();
        ink.setColor(QPalette::WindowText, stoneColor(StoneColor::error, scheme));
        setPalette(ink);
    });
    // Stays hidden until setRecipient() finds a failure.
    hide();
}

void HandoffFailureLine::setRecipient(const ComposerRecipient &recipient)
{
    setVisible(showsHandoffFailure(recipient));
}

} // namespace quorell
