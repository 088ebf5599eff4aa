/*
 * Shows one of two parts in the same column: a short signed-in line, or the sign-in button with
 * its progress, error and key field. Clicks and key edits go to an OpenRouterSignInModel, and its
 * changed signal brings control back to refresh, which rereads the state and sets the widgets from
 * it. The key belongs to the shared form, so the field mirrors the form's value.
 */
#include "ui/aiconnections/OpenRouterSignInSection.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SecureFieldWithPaste.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr qreal openRouterSectionButtonRadius = 6;

} // namespace

// Members are initialised in the order the class declares them, so m_signInPart has to be declared
// ahead of the widgets that take it as their parent. The form's shared pointer is moved into the
// model, so later reads go through m_model->form().
OpenRouterSignInSection::OpenRouterSignInSection(std::shared_ptr<ProviderKeyFormViewModel> form, Services services,
    std::function<void()> onSignedIn, QWidget *parent)
    : QWidget(parent)
    , m_model(new OpenRouterSignInModel(std::move(form), std::move(services), std::move(onSignedIn), this))
    , m_signedIn(new QWidget(this))
    , m_signInPart(new QWidget(this))
    , m_signIn(
          new SecondaryButton(QStringLiteral("Sign in with OpenRouter"), openRouterSectionButtonRadius, m_signInPart))
    , m_progress(new SmallSpinner(m_signInPart))
    , m_cancel(new SecondaryButton(QStringLiteral("Cancel"), openRouterSectionButtonRadius, m_signInPart))
    , m_error(screenLabel(QString(), appFootnote(this), StoneColor::error, Qt::AlignLeft, m_signInPart))
    , m_key(new SecureFieldWithPaste(QStringLiteral("API key"), QStringLiteral("Or paste an OpenRouter key"),
          m_signInPart))
{
    setObjectName(QStringLiteral("OpenRouterSignInSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);

    m_signedIn->setObjectName(QStringLiteral("OpenRouterSignedIn"));
    auto *signedInRow = new QHBoxLayout(m_signedIn);
    signedInRow->setContentsMargins(0, 0, 0, 0);
    signedInRow->setSpacing(6);
    auto *mark = new QLabel(m_signedIn);
    // A pixmap keeps the colour it was drawn with, so the tick is drawn in a callback that is
    // given the scheme, not once here.
    followColorScheme(*mark, [mark](ColorScheme scheme) {
        mark->setPixmap(
            symbolIcon(u"checkmark.circle.fill", stoneColor(StoneColor::textTertiary, scheme)).pixmap(14, 14));
    });
    // The text beside the tick already says the same to a screen reader.
    hideFromAccessibility(*mark);
    signedInRow->addWidget(mark, 0, Qt::AlignVCenter);
    signedInRow->addWidget(screenLabel(QStringLiteral("Signed in with OpenRouter."), appFootnote(this),
                               StoneColor::textTertiary, Qt::AlignLeft, m_signedIn),
        1);
    layout->addWidget(m_signedIn);

    auto *part = new QVBoxLayout(m_signInPart);
    part->setContentsMargins(0, 0, 0, 0);
    part->setSpacing(12);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_signIn->setObjectName(QStringLiteral("OpenRouterSignInButton"));
    m_signIn->setAccessibleDescription(
        QStringLiteral("Opens OpenRouter's sign-in page. Quorell gets a key for your account."));
    buttons->addWidget(m_signIn);
    m_progress->setObjectName(QStringLiteral("OpenRouterSignInProgress"));
    buttons->addWidget(m_progress, 0, Qt::AlignVCenter);
    m_cancel->setObjectName(QStringLiteral("OpenRouterCancelSignInButton"));
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    part->addLayout(buttons);
    m_error->setObjectName(QStringLiteral("OpenRouterSignInError"));
    part->addWidget(m_error);
    m_key->setObjectName(QStringLiteral("OpenRouterKeyField"));
    part->addWidget(m_key);
    layout->addWidget(m_signInPart);

    connect(m_signIn, &QPushButton::clicked, m_model, &OpenRouterSignInModel::signIn);
    connect(m_cancel, &QPushButton::clicked, m_model, &OpenRouterSignInModel::cancel);
    connect(m_key, &SecureFieldWithPaste::textEdited, m_model, &OpenRouterSignInModel::setApiKey);
    connect(m_model, &OpenRouterSignInModel::changed, this, &OpenRouterSignInSection::refresh);
    // The first state has to be pulled in by hand: without this call both parts would be visible
    // together until the model's first changed signal.
    refresh();
}

OpenRouterSignInSection::~OpenRouterSignInSection() = default;

void OpenRouterSignInSection::refresh()
{
    const bool signedIn = m_model->signedIn();
    m_signedIn->setVisible(signedIn);
    // Hiding this parent hides the button, spinner, error and key field with it, whatever
    // visibility the lines below give them. Those settings take effect once the part is shown
    // again.
    m_signInPart->setVisible(!signedIn);
    m_signIn->setEnabled(m_model->signInEnabled());
    m_progress->setVisible(m_model->signingIn());
    m_cancel->setVisible(m_model->signingIn());
    const QString error = m_model->errorText();
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
    // If an edit comes back here through changed, the field already holds the form's text and is
    // left alone, which avoids disturbing the cursor while someone types. A value that differs,
    // set on the form from elsewhere, is copied in.
    if (m_key->text() != m_model->form().apiKey())
        m_key->setText(m_model->form().apiKey());
    m_key->setEnabled(m_model->keyFieldEnabled());
}

} // namespace quorell
