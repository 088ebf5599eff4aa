#include "ui/design/PlainTextLabel.h"

#include <QtWidgets/QLabel>

namespace quorell {

QLabel *plainTextLabel(const QString &text, const QFont &font, StoneColor ink, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, stoneColor(ink, *label));
    label->setPalette(palette);
    return label;
}

} // namespace quorell
