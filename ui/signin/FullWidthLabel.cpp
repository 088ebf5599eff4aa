/*
 * Makes a PrimaryButton with corner radius 8 that a layout may stretch sideways but never upwards:
 * the width policy is Expanding, while the height stays fixed at 36.
 */
#include "ui/signin/FullWidthLabel.h"

#include "ui/design/PrimaryButton.h"
#include "ui/design/Typography.h"

namespace quorell {

namespace {

constexpr int kFullWidthLabelHeight = 36;
constexpr qreal kFullWidthLabelRadius = 8;

} // namespace

PrimaryButton *fullWidthLabel(const QString &title, QWidget *parent)
{
    auto *button = new PrimaryButton(title, kFullWidthLabelRadius, parent);
    button->setFont(appBodyMedium(parent));
    button->setFixedHeight(kFullWidthLabelHeight);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace quorell
