#include "ui/assets/AssetSelectableText.h"

#include "ui/signin/ScreenLabel.h"

#include <QtWidgets/QLabel>

namespace quorell {

QLabel *assetSelectableText(const QString &text, const QFont &font, StoneColor ink, QWidget *parent)
{
    QLabel *label = screenLabel(text, font, ink, Qt::AlignLeft | Qt::AlignTop, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The width is the layout's to give; the selectable text wraps within it.
    QSizePolicy policy = label->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label->setSizePolicy(policy);
    return label;
}

} // namespace quorell
