#pragma once

#include "viewmodels/composer/ProviderSetupCardModel.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

class AssetFittingRow;
class Clock;
class PrimaryButton;
class ProviderReadinessStore;
class ProviderSetupMoveWatch;
class SecondaryButton;
class SmallSpinner;

// The card under an agent reply that failed because of the person's AI
// connections: the problem in one line, the fix as buttons that open the
// app's own settings through app links, "Try Again", and a quiet fixed look
// once the readiness store shows the problem fixed after the failure. Every
// part is derived afresh from the inputs and the store. Object names:
// "ProviderSetupCard", "provider-fix", "provider-try-again".
class ProviderSetupCard final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        ProviderReadinessStore &readiness;
        Clock &clock;
    };

    ProviderSetupCard(Services services, QWidget *parent = nullptr);
    ~ProviderSetupCard() override;

    void setInputs(ProviderSetupCardInputs inputs);
    const ProviderSetupMoveWatch &logic() const { return *m_watch; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();

    ProviderSetupMoveWatch *m_watch;
    QLabel *m_icon;
    QLabel *m_title;
    AssetFittingRow *m_actions;
    PrimaryButton *m_primary;
    SmallSpinner *m_moving;
    SecondaryButton *m_secondary;
    SecondaryButton *m_tryAgain;
    bool m_barShown = true;
};

} // namespace quorell
