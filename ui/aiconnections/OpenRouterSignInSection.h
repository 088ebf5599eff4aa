#pragma once

#include "viewmodels/aiconnections/OpenRouterSignInModel.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace quorell {

class ProviderKeyFormViewModel;
class SecureFieldWithPaste;
class SmallSpinner;

// The OpenRouter part of the add form: a browser sign-in after which the
// backend holds a key for the account, or a key pasted as with any provider.
// While the browser is open a Cancel closes the wait (a browser cannot say
// it was closed). Object name "OpenRouterSignInSection".
class OpenRouterSignInSection final : public QWidget
{
    Q_OBJECT

public:
    using Services = OpenRouterSignInModel::Route;

    // onSignedIn: the sign-in made the connection; the form completes as
    // after Add. Never called after the section is gone.
    OpenRouterSignInSection(std::shared_ptr<ProviderKeyFormViewModel> form, Services services,
        std::function<void()> onSignedIn, QWidget *parent = nullptr);
    ~OpenRouterSignInSection() override;

private:
    void refresh();

    OpenRouterSignInModel *m_model;
    QWidget *m_signedIn;
    QWidget *m_signInPart;
    QPushButton *m_signIn;
    SmallSpinner *m_progress;
    QPushButton *m_cancel;
    QLabel *m_error;
    SecureFieldWithPaste *m_key;
};

} // namespace quorell
