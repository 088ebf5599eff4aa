#pragma once

#include "ui/signin/OnboardingServices.h"

#include <QtWidgets/QWidget>

namespace quorell {

// The two steps of a new account after sign-in: the encryption step, then a
// first AI connection. It never leaves by itself; the root replaces it once
// the onboarding is completed.
class OnboardingFlowView final : public QWidget
{
    Q_OBJECT

public:
    explicit OnboardingFlowView(OnboardingServices services, QWidget *parent = nullptr);

private:
    OnboardingServices m_services;
};

} // namespace quorell
