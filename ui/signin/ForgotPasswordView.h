#pragma once

#include <QtWidgets/QDialog>

class QLabel;
class QWidget;

namespace quorell {

class AccessibilityAnnouncer;
class AuthBlock;
class AuthErrorLine;
class AuthField;
class AuthFlowAnalyticsTracking;
class AuthFlowManaging;
class AuthFlowViewModel;
class AuthPrimaryButton;
class PlainTextButton;

// The password reset sheet over the e-mail screen: an address, and the
// identity service mails a reset link to it. It has a sign-in view model of
// its own, so every presentation starts empty; it never signs anybody in.
// A send outlives the sheet: closing it while a request runs lets the
// request finish. No button is a default button, so Return in the field
// sends once.
class ForgotPasswordView final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 320;
    static constexpr int idealWidth = 400;

    ForgotPasswordView(AuthFlowManaging &auth, AuthFlowAnalyticsTracking &analytics, AccessibilityAnnouncer &announcer,
        QWidget *parent = nullptr);

    AuthFlowViewModel &viewModel() const { return *m_viewModel; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeForm();
    void refresh();
    void cancel();

    AuthFlowAnalyticsTracking &m_analytics;
    AccessibilityAnnouncer &m_announcer;
    AuthFlowViewModel *m_viewModel;
    bool m_shown = false;
    bool m_successAnnounced = false;

    PlainTextButton *m_cancel = nullptr;
    PlainTextButton *m_done = nullptr;
    QWidget *m_form = nullptr;
    AuthBlock *m_addressCard = nullptr;
    AuthField *m_address = nullptr;
    AuthErrorLine *m_error = nullptr;
    AuthPrimaryButton *m_send = nullptr;
    QLabel *m_success = nullptr;
};

} // namespace quorell
