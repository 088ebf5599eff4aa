/*
 * Builds the label with `parent` as its owner; without a parent the caller owns it.
 */
#include "ui/design/PlainTextLabel.h"

#include "ui/design/StoneRoles.h"

#include <QtWidgets/QLabel>

namespace quorell {

QLabel *plainTextLabel(const QString &text, const QFont &font, StoneColor ink, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Set before the text, so that the label never takes the text for markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setFont(font);
    inkWithStone(*label, ink);
    return label;
}

} // namespace quorell
