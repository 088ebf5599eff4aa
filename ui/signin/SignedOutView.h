#pragma once

#include "ui/signin/SignInScreenServices.h"

#include <QtWidgets/QWidget>

class QLabel;
class QSpacerItem;
class QStackedWidget;
class QVBoxLayout;

namespace quorell {

class AuthErrorLine;
class AuthFlowViewModel;
class EmailAuthScreen;
class MethodButton;
class PlainTextButton;
enum class AuthFlowSocialProvider;

// The screen of a person who is not signed in: the app's icon and promise,
// Google, GitHub and Email sign-in, and the fine print. Email pushes the
// e-mail screen onto this screen's own stack, which shares this screen's
// sign-in view model. It never leaves by itself; the root replaces it once
// the session is signed in. Narrower than compactWidth it takes the compact
// layout: full width, the buttons at the bottom. The buttons are named
// "signin-google", "signin-github", "signin-email" and, over the e-mail
// screen, "signin-back".
class SignedOutView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int compactWidth = 480;
    static constexpr int columnWidth = 300;

    explicit SignedOutView(SignInScreenServices services, QWidget *parent = nullptr);
    ~SignedOutView() override;

    AuthFlowViewModel &viewModel() const { return *m_viewModel; }
    bool isCompact() const { return m_isCompact; }

    // The e-mail screen is pushed. Every change clears the error; coming
    // back also resets the mode and both passwords (the address stays).
    bool showEmail() const { return m_emailScreen != nullptr; }
    void setShowEmail(bool show);
    EmailAuthScreen *emailScreen() const { return m_emailScreen; }

    MethodButton *methodButton(const QString &objectName) const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeRootPage();
    QWidget *makeHeader();
    QWidget *makeMethods();
    MethodButton *makeProviderButton(AuthFlowSocialProvider provider);
    QWidget *makeEmailPage();
    void applySizeClass();
    void refreshMethods();
    void refreshError();
    void refreshBackControl();

    SignInScreenServices m_services;
    AuthFlowViewModel *m_viewModel;
    bool m_isCompact = false;

    QStackedWidget *m_stack;
    QWidget *m_rootPage = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_columnWidget = nullptr;
    QSpacerItem *m_topSpacer = nullptr;
    QSpacerItem *m_middleSpacer = nullptr;
    QSpacerItem *m_bottomSpacer = nullptr;
    QWidget *m_methods = nullptr;
    MethodButton *m_google = nullptr;
    MethodButton *m_github = nullptr;
    MethodButton *m_email = nullptr;
    AuthErrorLine *m_errorLine = nullptr;

    QWidget *m_emailPage = nullptr;
    PlainTextButton *m_back = nullptr;
    EmailAuthScreen *m_emailScreen = nullptr;
};

} // namespace quorell
