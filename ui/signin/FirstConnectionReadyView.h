#pragma once

#include "ui/design/ShowingRelay.h"
#include "viewmodels/signin/FirstConnectionReadyModel.h"

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;

namespace quorell {

class OnboardingSymbol;
class PlainTextButton;
class PrimaryButton;
class SmallSpinner;

// The second screen of the onboarding's connect step: whether Ombry can
// answer after the first AI connection. It checks each time it comes on
// screen and offers Start when ready, else Try Again and Choose Another
// Provider.
class FirstConnectionReadyView final : public QWidget
{
    Q_OBJECT

public:
    FirstConnectionReadyView(FirstConnectionReadyModel::Dependencies dependencies, std::optional<QString> accountId,
        std::function<void()> onStart, std::function<void()> onChooseAnother, QWidget *parent = nullptr);

    FirstConnectionReadyModel &model() const { return *m_model; }

private:
    void render(const FirstConnectionReadyModel::State &state);

    FirstConnectionReadyModel *m_model;
    SmallSpinner *m_progress;
    OnboardingSymbol *m_icon;
    QLabel *m_title;
    QLabel *m_message;
    PrimaryButton *m_start;
    PrimaryButton *m_tryAgain;
    PlainTextButton *m_chooseAnother;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
