/*
 * Asks for an e-mail address, has a reset link sent and then swaps the form for a confirmation in
 * the same dialog. Edits and the submit go to an AuthFlowViewModel that this dialog creates and
 * owns, and its changed signal leads to refresh(), which copies the state into the widgets. Two
 * flags make things happen once per dialog: m_shown for the opening event and the first focus,
 * m_successAnnounced for the spoken confirmation.
 */
#include "ui/signin/ForgotPasswordView.h"

#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsTracking.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/design/Typography.h"
#include "ui/signin/AuthBlock.h"
#include "ui/signin/AuthErrorLine.h"
#include "ui/signin/AuthField.h"
#include "ui/signin/AuthPrimaryButton.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/signin/AuthFlowViewModel.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>

namespace quorell {

namespace {

// Looks the text up in the "ForgotPasswordView" translation context and falls back to the text
// itself. The context is part of the lookup key, so renaming it would lose existing translations.
QString forgotPasswordText(const char *text)
{
    return QCoreApplication::translate("ForgotPasswordView", text);
}

// The context is used only to choose the font; it doesn't become the parent. The caller places the
// button in the toolbar.
PlainTextButton *forgotPasswordToolbarButton(const QString &text, const char *name, const QWidget *context)
{
    auto *button = new PlainTextButton(text, {.ink = StoneColor::accent});
    button->setObjectName(QLatin1String(name));
    button->setFont(appBody(context));
    return button;
}

} // namespace

// The analytics and the announcer are kept as references and so must outlive the dialog. The view
// model is created in the initialiser list because makeForm() already connects to it.
ForgotPasswordView::ForgotPasswordView(AuthFlowManaging &auth, AuthFlowAnalyticsTracking &analytics,
    AccessibilityAnnouncer &announcer, QWidget *parent)
    : QDialog(parent)
    , m_analytics(analytics)
    , m_announcer(announcer)
    , m_viewModel(new AuthFlowViewModel(AuthFlowMode::signin, auth, analytics, this))
{
    setObjectName(QStringLiteral("ForgotPasswordView"));
    setWindowTitle(forgotPasswordText("Reset Password"));
    setMinimumWidth(minimumWidth);
    // Only the starting size: content that is taller than the dialog scrolls.
    resize(idealWidth, 300);

    auto *chrome = new ToolbarChrome(this);
    auto *title = new QLabel(forgotPasswordText("Reset Password"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(appHeadline(this));
    chrome->addItem(title, ToolbarPlacement::principal);
    m_cancel = forgotPasswordToolbarButton(forgotPasswordText("Cancel"), "forgotPasswordCancel", this);
    chrome->addItem(m_cancel, ToolbarPlacement::cancellationAction);
    m_done = forgotPasswordToolbarButton(forgotPasswordText("Done"), "forgotPasswordDone", this);
    chrome->addItem(m_done, ToolbarPlacement::confirmationAction);
    connect(m_cancel, &QAbstractButton::clicked, this, &ForgotPasswordView::cancel);
    // Done only closes: the reset was sent and tracked already.
    connect(m_done, &QAbstractButton::clicked, this, &QDialog::accept);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    // The form and the confirmation sit in the same column, and refresh() shows exactly one of
    // them. The stretch after them keeps it at the top when the dialog is taller.
    m_form = makeForm();
    column->addWidget(m_form);
    m_success = screenLabel(forgotPasswordText("If this email is associated with an account, a reset password link "
                                               "was sent."),
        appBody(this), StoneColor::text, Qt::AlignLeft, content);
    m_success->setObjectName(QStringLiteral("forgotPasswordSent"));
    column->addWidget(m_success);
    column->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget() takes ownership of the content and also switches its background fill on, so the
    // line that switches it off has to come after this call.
    scroll->setWidget(content);
    // A stop of Tab that keys scroll, so it says what it holds.
    scroll->setAccessibleName(forgotPasswordText("Reset Password"));
    // The sheet's background shows through; the scroll area would fill it.
    content->setAutoFillBackground(false);

    auto *sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->setSpacing(0);
    sheet->addWidget(chrome);
    sheet->addWidget(scroll, 1);

    connect(m_viewModel, &AuthFlowViewModel::changed, this, &ForgotPasswordView::refresh);
    // Needs every widget to exist, so it comes last. It hides the confirmation and Done before the
    // dialog is first shown, unless the view model already reports success.
    refresh();
}

// Creates the address field, error line and send button that refresh() uses, so it must run before
// the first refresh. The form is returned without a parent and gets one when the constructor adds
// it to the column.
QWidget *ForgotPasswordView::makeForm()
{
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(screenLabel(forgotPasswordText("Enter your email address and we'll send you a link to reset "
                                                     "your password."),
        appBody(this), StoneColor::textTertiary, Qt::AlignLeft, form));

    m_addressCard = new AuthBlock(form);
    m_address = new AuthField(forgotPasswordText("Email"), false, m_addressCard);
    m_address->setObjectName(QStringLiteral("forgotPasswordEmail"));
    QLineEdit *editor = m_address->editor();
    // Adds to the hints already set instead of replacing them. They guide input methods such as
    // on-screen keyboards and don't check that the address is valid.
    editor->setInputMethodHints(editor->inputMethodHints() | Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    m_addressCard->addRow(m_address);
    column->addWidget(m_addressCard);
    // The address lives in the view model: typing is passed up here, and refresh() writes the
    // stored value back into the field.
    connect(m_address, &AuthField::textEdited, m_viewModel, &AuthFlowViewModel::setResetEmail);
    // Return starts the same request as the send button below.
    connect(m_address, &AuthField::returnPressed, m_viewModel, &AuthFlowViewModel::startPasswordReset);

    m_error = new AuthErrorLine(QString(), m_announcer, form);
    m_error->setObjectName(QStringLiteral("forgotPasswordError"));
    m_error->hide();
    column->addWidget(m_error);

    m_send = new AuthPrimaryButton(forgotPasswordText("Send Reset Link"), false, m_announcer, form);
    m_send->setObjectName(QStringLiteral("forgotPasswordSend"));
    column->addWidget(m_send);
    connect(m_send, &QAbstractButton::clicked, m_viewModel, &AuthFlowViewModel::startPasswordReset);
    return form;
}

// Runs on every change of the view model and sets everything from it, so the order in which
// changes arrive doesn't matter.
void ForgotPasswordView::refresh()
{
    const AuthFlowViewModel &model = *m_viewModel;
    const bool sent = model.showResetSuccess();
    m_form->setVisible(!sent);
    m_success->setVisible(sent);
    m_cancel->setVisible(!sent);
    m_done->setVisible(sent);
    m_address->setText(model.resetEmail());
    // Disabling the card also disables the field inside it, so the address can't be edited while
    // its request is running.
    m_addressCard->setEnabled(!model.isResetLoading());
    // The message is set before the line is made visible, so it doesn't appear with the previous
    // text.
    m_error->setMessage(model.errorMessage());
    m_error->setVisible(model.showError());
    m_send->setLoading(model.isResetLoading());
    m_send->setEnabled(!model.isResetDisabled());
    // The view model may report further changes while the success stays true; the flag keeps the
    // announcement to one. It is never reset, and the spoken text is taken from the label so that
    // it matches what is shown.
    if (sent && !m_successAnnounced) {
        m_successAnnounced = true;
        m_announcer.announce(m_success->text());
    }
}

// Records the cancellation and then closes with the rejected result; Done goes to accept() without
// passing through here.
void ForgotPasswordView::cancel()
{
    m_viewModel->trackResetCancelled();
    reject();
}

void ForgotPasswordView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored, and isn't an opening. Hiding the dialog and showing it again stops here too,
    // because m_shown is already true, so the event isn't counted twice and the focus isn't moved
    // again.
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    m_analytics.track(QStringLiteral("password_reset_view_opened"), {});
    m_address->editor()->setFocus(Qt::OtherFocusReason);
}

// Fills the whole dialog, and this is the background seen behind the scroll area, whose viewport
// and content don't paint one. The colour is looked up at each paint.
void ForgotPasswordView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), stoneColor(StoneColor::background, *this));
}

} // namespace quorell
