#pragma once

#include "ui/settings/LegalPage.h"
#include "viewmodels/common/Binding.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>

class QCheckBox;
class QDialog;

namespace quorell {

class PrimaryButton;

// The onboarding's first step: how the workspace is encrypted and what is
// not, the acknowledgement that a lost key can't be restored, and the
// privacy policy in a sheet. The acknowledgement belongs to the flow;
// Continue calls back into it and is enabled only while it is given.
class EncryptionStepView final : public QWidget
{
    Q_OBJECT

public:
    static const QStringList &encryptionFacts();

    EncryptionStepView(Binding<bool> accepted, std::function<void()> onContinue, MakeLegalPage makeLegalPage,
        QWidget *parent = nullptr);

    // Whether the privacy policy sheet is shown.
    bool showPrivacy() const;
    QDialog *privacySheet() const;

private:
    void acceptanceToggled(bool checked);
    void refreshAcceptance();
    void presentPrivacy();

    Binding<bool> m_accepted;
    MakeLegalPage m_makeLegalPage;
    QCheckBox *m_acceptance;
    PrimaryButton *m_continue;
    QPointer<QDialog> m_privacySheet;
};

} // namespace quorell
