/*
 * Shows the e-mail sign-in or sign-up form and keeps it in step with the view model, which owns
 * the texts, the mode, the loading state and the error. Edits go to the view model, and its
 * changed signal comes back here: a new mode rebuilds the form through buildContent, another field
 * only runs refresh. Fields that one mode lacks are null, so shared code must test them. refresh
 * can run at any time, and it compares with m_wasLoading to notice when loading starts or ends.
 */
#include "ui/signin/EmailAuthScreen.h"

#include "ui/design/AccessibleHeading.h"
#include "ui/design/AccessibleOrder.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/signin/AuthBlock.h"
#include "ui/signin/AuthErrorLine.h"
#include "ui/signin/AuthField.h"
#include "ui/signin/AuthPrimaryButton.h"
#include "ui/signin/AuthText.h"
#include "ui/signin/PasswordRulesView.h"
#include "ui/signin/SignedOutScroll.h"
#include "ui/signin/SignedOutView.h"
#include "ui/signin/TermsFinePrint.h"
#include "viewmodels/signin/AuthFlowViewModel.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

// The accent-coloured plain links of the form, the padded label the hit area.
PlainTextButton *emailAuthLink(const QString &title, const QFont &font, int verticalPadding, const QString &objectName)
{
    PlainTextButtonLook look;
    look.ink = StoneColor::accent;
    look.padding = QMargins(0, verticalPadding, 0, verticalPadding);
    auto *link = new PlainTextButton(title, look);
    link->setFont(font);
    link->setObjectName(objectName);
    return link;
}

// Keeps the item at its own size within a full-width row, so the space beside a link does not
// react to clicks. The row becomes the item's parent.
QWidget *emailAuthRow(QWidget *item, Qt::Alignment alignment)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(item, 0, alignment);
    return row;
}

} // namespace

EmailAuthScreen::EmailAuthScreen(AuthFlowViewModel &viewModel, const SignInScreenServices &services, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_services(services)
    , m_column(nullptr)
    , m_columnWidget(new QWidget)
    , m_title(new AuthText(QString(), appTitle2Bold(this), StoneColor::text))
{
    setObjectName(QStringLiteral("EmailAuthScreen"));
    m_column = new QVBoxLayout(m_columnWidget);
    m_column->setSpacing(16);
    markAsAccessibleHeading(*m_title);
    m_column->addWidget(m_title);

    auto *scroll = new SignedOutScroll(Qt::AlignCenter, centredColumnRow(m_columnWidget));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // Needs the column and its title in place, since the content is added below them. setCompact
    // comes after the scroll area has joined the layout, because it looks it up among the
    // children.
    buildContent();
    setCompact(false);
    connect(&m_viewModel, &AuthFlowViewModel::changed, this, [this](AuthFlowViewModel::Field field) {
        if (field == AuthFlowViewModel::Field::mode)
            modeChanged();
        else
            refresh();
    });
}

// Compact fills the width with 20 pixels at each side and starts at the top. Otherwise the column
// has no side margins, is capped at columnWidth and sits in the centre.
void EmailAuthScreen::setCompact(bool compact)
{
    m_isCompact = compact;
    m_column->setContentsMargins(compact ? 20 : 0, 16, compact ? 20 : 0, 16);
    m_columnWidget->setMaximumWidth(compact ? QWIDGETSIZE_MAX : SignedOutView::columnWidth);
    if (auto *scroll = findChild<SignedOutScroll *>())
        scroll->setContentAlignment(compact ? Qt::AlignTop : Qt::AlignCenter);
}

// Fills the field from the view model, sends its edits there and stores it in the matching member,
// replacing the pointer of the earlier form.
AuthField *EmailAuthScreen::makeField(Field field, const QString &placeholder, bool isSecure)
{
    auto *input = new AuthField(placeholder, isSecure, this);
    switch (field) {
    case Field::email:
        input->setObjectName(QStringLiteral("signin-email-field"));
        input->setText(m_viewModel.email());
        // Adds to the hints AuthField has set; assigning the new one alone would drop them.
        input->editor()->setInputMethodHints(input->editor()->inputMethodHints() | Qt::ImhEmailCharactersOnly);
        connect(input, &AuthField::textEdited, &m_viewModel, &AuthFlowViewModel::setEmail);
        m_emailField = input;
        break;
    case Field::password:
        input->setObjectName(QStringLiteral("signin-password-field"));
        input->setText(m_viewModel.password());
        connect(input, &AuthField::textEdited, &m_viewModel, &AuthFlowViewModel::setPassword);
        m_passwordField = input;
        break;
    case Field::confirmPassword:
        input->setObjectName(QStringLiteral("signin-confirm-field"));
        input->setText(m_viewModel.confirmPassword());
        connect(input, &AuthField::textEdited, &m_viewModel, &AuthFlowViewModel::setConfirmPassword);
        m_confirmField = input;
        break;
    }
    connect(input, &AuthField::returnPressed, this, [this, field] { fieldReturn(field); });
    return input;
}

// Asks the view model for the other mode and touches no widget itself; the form follows when the
// mode change is reported.
QWidget *EmailAuthScreen::makeModeSwitch(const QString &title)
{
    m_modeSwitch = emailAuthLink(title, appBody(this), 8, QStringLiteral("signin-mode-switch"));
    connect(m_modeSwitch, &QAbstractButton::clicked, this, [this] {
        m_viewModel.setMode(m_viewModel.mode() == AuthFlowMode::signin ? AuthFlowMode::signup : AuthFlowMode::signin);
    });
    return emailAuthRow(m_modeSwitch, Qt::AlignHCenter);
}

QWidget *EmailAuthScreen::makeSignInContent()
{
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);

    auto *credentials = new AuthBlock;
    credentials->addRow(makeField(Field::email, QStringLiteral("Email"), false));
    credentials->addRow(new StoneHairline);
    credentials->addRow(makeField(Field::password, QStringLiteral("Password"), true));
    m_cards.append(credentials);
    stack->addWidget(credentials);

    // An empty layout that holds the error line's place, so refreshError can insert it later
    // without knowing its position in the form.
    m_errorSlot = new QVBoxLayout;
    m_errorSlot->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(m_errorSlot);

    m_forgot = emailAuthLink(QStringLiteral("Forgot Password?"), appSubheadline(this), 4,
        QStringLiteral("signin-forgot-password"));
    connect(m_forgot, &QAbstractButton::clicked, this, [this] { setShowForgotPassword(true); });
    stack->addWidget(emailAuthRow(m_forgot, Qt::AlignRight));

    // A form made while work is under way starts with the spinner, and without an announcement.
    m_primary = new AuthPrimaryButton(QStringLiteral("Sign In"), m_viewModel.isLoading(), m_services.announcer, this);
    stack->addWidget(m_primary);
    stack->addWidget(makeModeSwitch(QStringLiteral("Create Account")));
    return content;
}

// Differs from the sign-in form in its separate password card with a confirmation, the rules list
// and the terms, and it has no forgotten-password link. The error slot again sits above the main
// button.
QWidget *EmailAuthScreen::makeSignUpContent()
{
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);

    auto *address = new AuthBlock;
    address->addRow(makeField(Field::email, QStringLiteral("Email"), false));
    m_cards.append(address);
    stack->addWidget(address);

    auto *passwords = new AuthBlock;
    passwords->addRow(makeField(Field::password, QStringLiteral("Password"), true));
    passwords->addRow(new StoneHairline);
    passwords->addRow(makeField(Field::confirmPassword, QStringLiteral("Confirm Password"), true));
    m_cards.append(passwords);
    stack->addWidget(passwords);

    m_rules = new PasswordRulesView;
    stack->addWidget(m_rules);

    m_errorSlot = new QVBoxLayout;
    m_errorSlot->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(m_errorSlot);

    m_primary =
        new AuthPrimaryButton(QStringLiteral("Create Account"), m_viewModel.isLoading(), m_services.announcer, this);
    stack->addWidget(m_primary);
    stack->addWidget(makeModeSwitch(QStringLiteral("Sign In")));
    stack->addWidget(new TermsFinePrint(m_services.makeLegalPage, this));
    return content;
}

// Each mode has inputs of its own, made afresh: a password shown in one mode
// is masked again in the other.
void EmailAuthScreen::buildContent()
{
    // The old form may hold the very button whose click led here, so it is hidden at once and
    // deleted later, from the event loop.
    if (m_content) {
        m_column->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    // Everything that points into the old form is dropped before the new one is made. What the new
    // mode lacks then stays null: confirmation and rules in sign-in, the forgotten-password link
    // in sign-up.
    m_cards.clear();
    m_emailField = m_passwordField = m_confirmField = nullptr;
    m_rules = nullptr;
    m_errorLine = nullptr;
    m_forgot = nullptr;
    const bool signup = m_viewModel.mode() == AuthFlowMode::signup;
    m_title->setText(signup ? QStringLiteral("Create Account") : QStringLiteral("Sign In"));
    setAccessibleName(m_title->text());
    m_content = signup ? makeSignUpContent() : makeSignInContent();
    m_column->addWidget(m_content);
    // Both modes create m_primary anew, so its name and its click are set here once for either.
    m_primary->setObjectName(QStringLiteral("signin-submit"));
    connect(m_primary, &QAbstractButton::clicked, &m_viewModel, &AuthFlowViewModel::startSubmit);
    refresh();
}

// Copies the whole view model state into the widgets. Repeating it does no harm: equal texts leave
// the cursor alone, and setLoading ignores an unchanged value.
void EmailAuthScreen::refresh()
{
    const bool loading = m_viewModel.isLoading();
    m_emailField->setText(m_viewModel.email());
    m_passwordField->setText(m_viewModel.password());
    if (m_confirmField)
        m_confirmField->setText(m_viewModel.confirmPassword());
    if (m_rules)
        m_rules->setPassword(m_viewModel.password());
    // Runs only when loading starts, and before the cards are disabled, because Qt takes the focus
    // away from a widget that is disabled. Focus outside this screen is remembered as null and not
    // restored.
    if (loading && !m_wasLoading) {
        QWidget *focused = QApplication::focusWidget();
        m_focusBeforeLoading = focused && isAncestorOf(focused) ? focused : nullptr;
    }
    for (AuthBlock *card : std::as_const(m_cards))
        card->setEnabled(!loading);
    if (m_forgot)
        m_forgot->setEnabled(!loading);
    m_modeSwitch->setEnabled(!loading);
    m_primary->setLoading(loading);
    // Loading blocks the button even if the input is complete.
    m_primary->setEnabled(!loading && m_viewModel.canSubmit());
    // Restores focus only when loading ends: the flag was true, loading is false, and exchange
    // clears it before setFocus can cause further calls. It has to follow the enabling above,
    // since a disabled widget takes no focus. The remembered widget may still be disabled, such as
    // the main button when canSubmit() is false, and is then left alone.
    if (!loading && std::exchange(m_wasLoading, false) && m_focusBeforeLoading && m_focusBeforeLoading->isEnabled())
        m_focusBeforeLoading->setFocus(Qt::OtherFocusReason);
    m_wasLoading = loading;
    refreshError();
}

void EmailAuthScreen::refreshError()
{
    if (!m_viewModel.showError()) {
        if (m_errorLine) {
            // Deleted from the event loop but forgotten at once, so an error that follows gets a
            // new line, which announces itself when shown.
            m_errorLine->deleteLater();
            m_errorLine = nullptr;
        }
        return;
    }
    if (!m_errorLine) {
        m_errorLine = new AuthErrorLine(m_viewModel.errorMessage(), m_services.announcer, this);
        m_errorLine->setObjectName(QStringLiteral("signin-error"));
        // The slot belongs to m_content, so the line becomes its child and goes away with the
        // form.
        m_errorSlot->addWidget(m_errorLine);
        // Made after the buttons below it: read where it shows, above them.
        orderChildrenAsLaidOut(*m_content);
    } else {
        m_errorLine->setMessage(m_viewModel.errorMessage());
    }
}

void EmailAuthScreen::modeChanged()
{
    buildContent();
    // Nothing keeps the keyboard: not a new input, not what followed the old.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        setFocus(Qt::OtherFocusReason);
    // The error belonged to the mode just left. The flag goes first; were the text cleared while
    // it was still set, a refresh in between could show an empty error line.
    m_viewModel.setShowError(false);
    m_viewModel.setErrorMessage(QString());
}

// Compares with the inner line edits, as they hold the keyboard focus and not the AuthField around
// them. Focus on an eye button or a link counts as no field.
std::optional<EmailAuthScreen::Field> EmailAuthScreen::focusedField() const
{
    const QWidget *focused = QApplication::focusWidget();
    if (m_emailField && focused == m_emailField->editor())
        return Field::email;
    if (m_passwordField && focused == m_passwordField->editor())
        return Field::password;
    if (m_confirmField && focused == m_confirmField->editor())
        return Field::confirmPassword;
    return std::nullopt;
}

// Null when the current form has no such field, as with the confirmation in sign-in.
AuthField *EmailAuthScreen::field(Field which) const
{
    switch (which) {
    case Field::email:
        return m_emailField;
    case Field::password:
        return m_passwordField;
    case Field::confirmPassword:
        return m_confirmField;
    }
    return nullptr;
}

// Without a value it clears the focus only if one of the fields has it, so a focused button or
// link keeps it. A field the form lacks is ignored.
void EmailAuthScreen::setFocusedField(std::optional<Field> which)
{
    if (which) {
        if (AuthField *input = field(*which))
            input->editor()->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (const std::optional<Field> focused = focusedField())
        field(*focused)->editor()->clearFocus();
}

// Return walks down the form and submits from the last field: email, password, submit in sign-in;
// email, password, confirmation, submit in sign-up.
void EmailAuthScreen::fieldReturn(Field which)
{
    const bool signup = m_viewModel.mode() == AuthFlowMode::signup;
    switch (which) {
    case Field::email:
        setFocusedField(Field::password);
        return;
    case Field::password:
        if (signup)
            setFocusedField(Field::confirmPassword);
        else
            m_viewModel.startSubmit();
        return;
    case Field::confirmPassword:
        m_viewModel.startSubmit();
        return;
    }
}

void EmailAuthScreen::setShowForgotPassword(bool show)
{
    // Past this test a request to hide finds a sheet to close, and a repeated request to show
    // opens no second one.
    if (show == showForgotPassword())
        return;
    if (!show) {
        m_forgotPassword->close();
        return;
    }
    QDialog *sheet = m_services.makeForgotPassword(this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    m_forgotPassword = sheet;
    // However the sheet closes, its flag clears.
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (m_forgotPassword == sheet)
            m_forgotPassword = nullptr;
    });
    // Covers a sheet deleted without finishing. The comparison matters because deletion comes
    // late: if sheet A closes and B opens before A is gone, A's signal must not clear B. The
    // captured pointer is only compared, not followed.
    connect(sheet, &QObject::destroyed, this, [this, sheet] {
        if (m_forgotPassword == sheet)
            m_forgotPassword = nullptr;
    });
    // Returns at once instead of waiting for an answer, so the result arrives through the signals
    // connected above.
    sheet->open();
}

} // namespace quorell
