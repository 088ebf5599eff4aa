#include "ui/signin/OnboardingFlowView.h"

#include <utility>

namespace quorell {

OnboardingFlowView::OnboardingFlowView(OnboardingServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingFlowView"));
}

} // namespace quorell
