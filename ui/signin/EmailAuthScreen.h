#pragma once

#include "ui/signin/SignInScreenServices.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>

class QDialog;
class QLabel;
class QVBoxLayout;

namespace quorell {

class AuthBlock;
class AuthErrorLine;
class AuthField;
class AuthFlowViewModel;
class AuthPrimaryButton;
class PasswordRulesView;
class PlainTextButton;

// E-mail sign-in and account creation, one form in two modes of the
// signed-out screen's view model: sign in with address and password (with
// "Forgot Password?"), or create an account with a confirmed password and the
// live password rules. It keeps no sign-in state of its own and never
// navigates on success. Narrower than the signed-out screen's compact width
// it takes the full width. Its parts are found by the object names
// "signin-email-field", "signin-password-field", "signin-confirm-field",
// "signin-submit", "signin-forgot-password", "signin-mode-switch" and
// "signin-error".
class EmailAuthScreen final : public QWidget
{
    Q_OBJECT

public:
    // The inputs that can hold the keyboard focus, in order.
    enum class Field { email, password, confirmPassword };

    EmailAuthScreen(AuthFlowViewModel &viewModel, const SignInScreenServices &services, QWidget *parent = nullptr);

    bool isCompact() const { return m_isCompact; }
    void setCompact(bool compact);

    // The input with the keyboard focus, if any.
    std::optional<Field> focusedField() const;
    void setFocusedField(std::optional<Field> field);
    AuthField *field(Field field) const;

    // The reset sheet is open.
    bool showForgotPassword() const { return m_forgotPassword != nullptr; }
    void setShowForgotPassword(bool show);
    QDialog *forgotPasswordSheet() const { return m_forgotPassword; }

private:
    void buildContent();
    QWidget *makeSignInContent();
    QWidget *makeSignUpContent();
    AuthField *makeField(Field field, const QString &placeholder, bool isSecure);
    QWidget *makeModeSwitch(const QString &title);
    void refresh();
    void refreshError();
    void modeChanged();
    void fieldReturn(Field field);

    AuthFlowViewModel &m_viewModel;
    SignInScreenServices m_services;
    bool m_isCompact = false;

    QVBoxLayout *m_column;
    QWidget *m_columnWidget;
    QLabel *m_title;
    QWidget *m_content = nullptr;
    QList<AuthBlock *> m_cards;
    AuthField *m_emailField = nullptr;
    AuthField *m_passwordField = nullptr;
    AuthField *m_confirmField = nullptr;
    PasswordRulesView *m_rules = nullptr;
    AuthErrorLine *m_errorLine = nullptr;
    QVBoxLayout *m_errorSlot = nullptr;
    PlainTextButton *m_forgot = nullptr;
    AuthPrimaryButton *m_primary = nullptr;
    PlainTextButton *m_modeSwitch = nullptr;
    QDialog *m_forgotPassword = nullptr;
    // Where the keyboard was as the form locked for a submit: it goes back
    // there when the form opens again (a sign-in that failed).
    QPointer<QWidget> m_focusBeforeLoading;
    bool m_wasLoading = false;
};

} // namespace quorell
