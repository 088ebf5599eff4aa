#include "ui/signin/FullWidthLabel.h"

#include "ui/design/PrimaryButton.h"
#include "ui/design/Typography.h"

namespace quorell {

namespace {

constexpr int kLargeControlHeight = 36;
constexpr qreal kLargeControlRadius = 8;

} // namespace

PrimaryButton *fullWidthLabel(const QString &title, QWidget *parent)
{
    auto *button = new PrimaryButton(title, kLargeControlRadius, parent);
    button->setFont(appBodyMedium());
    button->setFixedHeight(kLargeControlHeight);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace quorell
