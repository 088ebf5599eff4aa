/*
 * Wraps content in a host without a parent, which the caller has to place.
 */
#include "ui/signin/OnboardingColumn.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QWidget>

namespace quorell {

namespace {

constexpr int kOnboardingColumnWidth = 480;

} // namespace

QWidget *onboardingColumn(QWidget *content, QMargins margins)
{
    auto *host = new QWidget;
    auto *layout = new QHBoxLayout(host);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    content->setMaximumWidth(kOnboardingColumnWidth);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addStretch(0);
    // The content alone has a stretch factor and grows first; past 480 the spacers share the rest,
    // 260 each at 1000 pixels without margins.
    layout->addWidget(content, 1);
    layout->addStretch(0);
    return host;
}

} // namespace quorell
