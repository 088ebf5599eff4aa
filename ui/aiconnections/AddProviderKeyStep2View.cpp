/*
 * Shows one provider's form over a shared view model and runs the add. The constructor builds the
 * sections once, picking the credential controls by the lowercased provider id. Edits go straight
 * to the view model, whose changed signal leads to refresh, and refresh writes the model's state
 * back into the widgets. Add, Add Anyway and a finished OpenRouter sign-in meet in finishAdd,
 * which calls the host's callbacks in a fixed order. Showing and hiding the page tells the model
 * whether the form is on screen.
 */
#include "ui/aiconnections/AddProviderKeyStep2View.h"

#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "platform/webauth/SystemBrowserAuthenticationSession.h"
#include "ui/aiconnections/AzureEntraSignInSection.h"
#include "ui/aiconnections/CodexSignInSection.h"
#include "ui/aiconnections/CredentialJSONEditor.h"
#include "ui/aiconnections/OpenRouterSignInSection.h"
#include "ui/aiconnections/PastedConfigSection.h"
#include "ui/aiconnections/ProviderConfigSections.h"
#include "ui/aiconnections/ProviderFormRows.h"
#include "ui/design/FormTextField.h"
#include "ui/design/SecureFieldWithPaste.h"
#include "ui/design/SheetButtonBar.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/TextLinkButton.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsErrorRow.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/aiconnections/PastedCredentialFill.h"
#include "viewmodels/aiconnections/ProviderFormRules.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"
#include "viewmodels/settings/BedrockKeyForm.h"
#include "viewmodels/settings/OpenRouterKeyForm.h"
#include "viewmodels/settings/ProviderKeyFormFinish.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"
#include "viewmodels/settings/VertexKeyForm.h"

#include <QtCore/QPointer>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

using namespace Qt::StringLiterals;
using Field = ProviderKeyFormViewModel::Field;
using providerform::CredentialControl;

} // namespace

AddProviderKeyStep2View::AddProviderKeyStep2View(std::shared_ptr<ProviderKeyFormViewModel> viewModel,
    AddProviderKeyStep2Callbacks callbacks, const AddProviderKeyStep2Services &services, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(std::move(viewModel))
    , m_callbacks(std::move(callbacks))
    , m_services(services)
    , m_form(new SettingsForm(this))
    , m_add(new QPushButton(u"Add"_s))
    , m_verifying(new SmallSpinner)
{
    setObjectName(u"AddProviderKeyStep2View"_s);
    setWindowTitle(title());
    m_form->setObjectName(u"AddProviderKeyStep2View.form"_s);
    const QString provider = m_viewModel->selectedProvider().toLower();

    addKeyPageSection();
    addPrivacySection();
    // For other providers m_pasteSection stays null, which refresh checks before using it.
    if (pastedcredentials::offered(provider)) {
        auto *paste = new PastedConfigSection(*m_viewModel);
        m_pasteSection = paste;
        m_form->addPart(paste);
    }
    ProviderConfigSections::addTo(*m_form, *m_viewModel);
    addCredentialSection();
    addMessageSections();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_form, 1);
    QHBoxLayout *buttons = addSheetButtonBar(*column, *this);
    buttons->addStretch(1);
    m_verifying->setObjectName(u"AddProviderKeyStep2View.verifying"_s);
    m_verifying->setAccessibleName(u"Verifying"_s);
    buttons->addWidget(m_verifying);
    m_add->setObjectName(u"AddProviderKeyStep2View.add"_s);
    m_add->setAutoDefault(false);
    // Enter in the surrounding dialog presses Add, which is why the other plain buttons of the
    // flow turn auto-default off.
    m_add->setDefault(true);
    buttons->addWidget(m_add);
    connect(m_add, &QPushButton::clicked, this, [this] { finishAdd(false); });

    // An announcement is spoken only for its own field and only when it has text, but every
    // change, whatever its field, leads to a full refresh.
    connect(m_viewModel.get(), &ProviderKeyFormViewModel::changed, this, [this](Field field) {
        if (field == Field::accessibilityEvent && !m_viewModel->accessibilityAnnouncement().isEmpty())
            m_services.announcer.announce(m_viewModel->accessibilityAnnouncement());
        refresh();
    });
    // Has to come last: refresh uses the privacy, name, message and button widgets without null
    // checks, so they must all exist by now.
    refresh();
}

// hideEvent cannot stand in for this when a visible view is destroyed, because by the time
// QWidget's destructor hides it this class's override is no longer reached. The model is shared
// and may outlive the view.
AddProviderKeyStep2View::~AddProviderKeyStep2View()
{
    // Work still running (a save, a sign-in) ends as cancelled, not as a
    // failure shown to nobody.
    m_viewModel->setAddFormOnScreen(false);
}

QString AddProviderKeyStep2View::title() const
{
    return m_viewModel->providerDisplayName();
}

bool AddProviderKeyStep2View::navigationLocked() const
{
    return m_navigationLocked;
}

// Adds nothing for a provider without a key page.
void AddProviderKeyStep2View::addKeyPageSection()
{
    const std::optional<QUrl> keyPage = providerform::keyPageURL(*m_viewModel);
    if (!keyPage)
        return;
    const QString name = title();
    SettingsFormSection *section =
        m_form->addSection({}, name + u" bills your "_s + name + u" account for what your agents use."_s);
    section->setObjectName(u"AddProviderKeyStep2View.keyPage"_s);
    section->footerLabel()->setFont(appFootnote(this));
    auto *link = new TextLinkButton(u"Get a key from "_s + name + u" ↗"_s, section);
    link->setObjectName(u"AddProviderKeyStep2View.keyPageLink"_s);
    // Leaves out the arrow of the visible text, so that a screen reader does not read it aloud.
    link->setAccessibleName(u"Get a key from "_s + name);
    // The URL is captured by value, since keyPage is gone once this method returns.
    connect(link, &QAbstractButton::clicked, this, [url = *keyPage] { openInSystemBrowser(url); });
    section->addRow(link);
}

void AddProviderKeyStep2View::addPrivacySection()
{
    const QString name = title();
    SettingsFormSection *section = m_form->addSection();
    section->setObjectName(u"AddProviderKeyStep2View.privacy"_s);
    m_privacy = providerFormToggle(u"Share my messages with "_s + name, section);
    m_privacy->setObjectName(u"AddProviderKeyStep2View.acceptedPrivacy"_s);
    connect(m_privacy, &QCheckBox::clicked, this, [this](bool accepted) { m_viewModel->setAcceptedPrivacy(accepted); });
    section->addRow(m_privacy);

    // The footer is shown as rich text, so a name with an ampersand or an angle bracket has to be
    // escaped or it would be read as markup.
    QString footer = u"Messages and their context go to "_s + name.toHtmlEscaped() + u" to generate replies."_s;
    const QUrl policy = m_services.privacyPolicyURL;
    // A missing, invalid or non-https address leaves the footer as plain information without a
    // link.
    if (policy.isValid() && policy.scheme() == "https"_L1)
        footer += u" <a href=\"policy\">Privacy Policy</a>"_s;
    section->setFooter(footer);
    QLabel *footerLabel = section->footerLabel();
    footerLabel->setFont(appFootnote(this));
    footerLabel->setTextFormat(Qt::RichText);
    footerLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The link's target in the text is just a marker; the handler ignores it and opens the address
    // captured here.
    connect(footerLabel, &QLabel::linkActivated, this, [policy] { openInSystemBrowser(policy); });
}

// Adds the name field, then the controls of one provider. The branches for codex, openrouter,
// vertex and bedrock return early, so the controls of the other providers stay null and refresh
// tests each before use. Any other id falls through to the API key field. The id is lowercased
// first, so "Vertex" and "vertex" take the same branch.
void AddProviderKeyStep2View::addCredentialSection()
{
    m_credentialSection = m_form->addSection();
    m_credentialSection->setObjectName(u"AddProviderKeyStep2View.credentials"_s);
    m_credentialSection->footerLabel()->setFont(appFootnote(this));
    m_name = providerFormField(u"Name"_s, u"My API Key"_s, ProviderFormFieldKind::text, m_credentialSection);
    m_name->setObjectName(u"AddProviderKeyStep2View.displayName"_s);
    connect(m_name, &FormTextField::textEdited, this,
        [this](const QString &text) { m_viewModel->setDisplayName(text); });
    m_credentialSection->addRow(m_name);

    const QString provider = m_viewModel->selectedProvider().toLower();
    const std::shared_ptr<ProviderKeyFormViewModel> &form = m_viewModel;
    if (provider == "codex"_L1) {
        m_codex = new CodexSignInSection(form, m_services.signIns.codex, m_credentialSection);
        m_credentialSection->addRow(m_codex);
        return;
    }
    if (provider == "openrouter"_L1) {
        // The section is not kept in a member, as refresh has nothing to set in it. Its callback
        // starts the same add as the Add button and checks that the view still exists, because the
        // section may hold the callback longer.
        auto *section = new OpenRouterSignInSection(
            form, m_services.signIns.openRouter,
            [view = QPointer<AddProviderKeyStep2View>(this)] {
                if (view)
                    view->finishAdd(false);
            },
            m_credentialSection);
        m_credentialSection->addRow(section);
        return;
    }
    if (provider == "vertex"_L1) {
        m_credentialJSON = new CredentialJSONEditor(u"Service account or ADC JSON"_s, m_credentialSection);
        m_credentialJSON->setObjectName(u"AddProviderKeyStep2View.vertexServiceAccountJSON"_s);
        // For this provider the model has to supply vertex(): this handler and refresh both
        // dereference it. The same holds for bedrock() in the next branch.
        connect(m_credentialJSON, &CredentialJSONEditor::textEdited, this,
            [this](const QString &text) { m_viewModel->vertex()->setVertexServiceAccountJSON(text); });
        m_credentialSection->addRow(m_credentialJSON);
        return;
    }
    if (provider == "bedrock"_L1) {
        m_accessKey = new SecureFieldWithPaste(u"Access key"_s, u"AKIA…"_s, m_credentialSection);
        m_accessKey->setObjectName(u"AddProviderKeyStep2View.bedrockAccessKey"_s);
        connect(m_accessKey, &SecureFieldWithPaste::textEdited, this,
            [this](const QString &text) { m_viewModel->bedrock()->setBedrockAccessKey(text); });
        m_credentialSection->addRow(m_accessKey);
        m_secretKey = new SecureFieldWithPaste(u"Secret key"_s, u"Required"_s, m_credentialSection);
        m_secretKey->setObjectName(u"AddProviderKeyStep2View.bedrockSecretKey"_s);
        connect(m_secretKey, &SecureFieldWithPaste::textEdited, this,
            [this](const QString &text) { m_viewModel->bedrock()->setBedrockSecretKey(text); });
        m_credentialSection->addRow(m_secretKey);
        return;
    }
    // Azure switches between its key and the Microsoft sign-in as the
    // authentication changes, so it has both.
    m_apiKey = new SecureFieldWithPaste(u"API key"_s, m_viewModel->apiKeyRequirementLabel(), m_credentialSection);
    m_apiKey->setObjectName(u"AddProviderKeyStep2View.apiKey"_s);
    connect(m_apiKey, &SecureFieldWithPaste::textEdited, this,
        [this](const QString &text) { m_viewModel->setApiKey(text); });
    m_credentialSection->addRow(m_apiKey);
    if (provider == "azure_openai"_L1) {
        m_entra = new AzureEntraSignInSection(form, m_services.signIns.azureEntra, m_credentialSection);
        m_credentialSection->addRow(m_entra);
    }
}

// Builds both message sections once, below the credentials, and leaves it to refresh to fill, show
// and hide them.
void AddProviderKeyStep2View::addMessageSections()
{
    m_preflightSection = m_form->addSection();
    m_preflightSection->setObjectName(u"AddProviderKeyStep2View.preflightWarning"_s);
    // settingsErrorRow hands the label back through its first argument, so m_preflightMessage is
    // usable only after this call.
    m_preflightSection->addRow(settingsErrorRow(m_preflightMessage, m_preflightSection));
    m_preflightMessage->setObjectName(u"AddProviderKeyStep2View.preflightMessage"_s);
    m_addAnyway = new QPushButton(u"Add Anyway"_s, m_preflightSection);
    m_addAnyway->setObjectName(u"AddProviderKeyStep2View.addAnyway"_s);
    m_addAnyway->setAutoDefault(false);
    // Keeps the button at its natural width instead of letting it stretch across the row.
    m_addAnyway->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(m_addAnyway, &QPushButton::clicked, this, [this] { finishAdd(true); });
    m_preflightSection->addRow(m_addAnyway);

    m_errorSection = m_form->addSection();
    m_errorSection->setObjectName(u"AddProviderKeyStep2View.error"_s);
    m_errorSection->addRow(settingsErrorRow(m_errorMessage, m_errorSection));
    m_errorMessage->setObjectName(u"AddProviderKeyStep2View.errorMessage"_s);
}

// Derives everything shown from the model, without regard to which field changed. It also runs in
// answer to the user's own typing, so key fields are written only where their text differs.
void AddProviderKeyStep2View::refresh()
{
    const ProviderKeyFormViewModel &form = *m_viewModel;
    const CredentialControl control = providerform::credentialControl(form);
    // When azure() is null the flag is false, and the paste section and the name stay enabled.
    const bool signingInWithMicrosoft = form.azure() && form.azure()->azureEntraSignInActive();

    {
        // Stops setChecked from emitting toggled while the model's value is put in. The model
        // listens to clicked, which setChecked does not emit.
        const QSignalBlocker blocker(m_privacy);
        m_privacy->setChecked(form.acceptedPrivacy());
    }
    if (m_pasteSection)
        m_pasteSection->setEnabled(!signingInWithMicrosoft);
    syncProviderFormField(*m_name, form.displayName());
    m_name->setEnabled(!signingInWithMicrosoft);
    if (m_apiKey) {
        // After a keystroke the model normally holds the same text already; setting it again could
        // move the cursor while the user types.
        if (m_apiKey->text() != form.apiKey())
            m_apiKey->setText(form.apiKey());
        m_apiKey->editor()->setPlaceholderText(form.apiKeyRequirementLabel());
        // credentialControl names one control at a time, so with Azure the key field and the
        // Microsoft sign-in are not shown together.
        m_apiKey->setVisible(control == CredentialControl::apiKey);
    }
    if (m_entra)
        m_entra->setVisible(control == CredentialControl::azureEntraSignIn);
    if (m_accessKey && m_accessKey->text() != form.bedrock()->bedrockAccessKey())
        m_accessKey->setText(form.bedrock()->bedrockAccessKey());
    if (m_secretKey && m_secretKey->text() != form.bedrock()->bedrockSecretKey())
        m_secretKey->setText(form.bedrock()->bedrockSecretKey());
    if (m_credentialJSON)
        m_credentialJSON->setText(form.vertex()->vertexServiceAccountJSON());
    m_credentialSection->setFooter(providerform::credentialFooter(form));

    const std::optional<QString> &warning = form.preflightProbeMessage();
    m_preflightMessage->setText(warning.value_or(QString()));
    m_preflightSection->setVisible(warning.has_value());
    // Visibility follows matchesWarnedProbe and not the message, so the warning can be on show
    // without this button.
    m_addAnyway->setVisible(form.matchesWarnedProbe());
    // Prevents a second add from starting while the candidate is being probed or saved.
    m_addAnyway->setEnabled(!form.probingCandidate() && !form.saving());
    // The report waits for the next turn of the event loop, when this refresh is done and the
    // warning is visible, and so does not call the model from inside its own changed signal. With
    // this view as context, Qt drops the call if the view is gone by then.
    if (warning && form.shownPreflightFailure())
        QTimer::singleShot(0, this, &AddProviderKeyStep2View::reportShownPreflightFailure);

    const std::optional<QString> &error = form.errorMessage();
    m_errorMessage->setText(error.value_or(QString()));
    // The text is set either way, but the section stays hidden when another part of the form shows
    // the same error, so it does not appear twice.
    m_errorSection->setVisible(error && !providerform::errorShownElsewhere(form));

    // The spinner and the Add button take turns: one of them is shown while the candidate is
    // probed, the other at all other times.
    m_verifying->setVisible(form.probingCandidate());
    m_add->setVisible(!form.probingCandidate());
    m_add->setEnabled(!form.saveDisabled());

    // Only an OpenRouter sign-in under way locks navigation; without an openRouter() part the
    // result is false.
    const bool locked = form.openRouter()
        && form.openRouter()->openRouterSignInPhase() == OpenRouterKeyForm::OpenRouterSignInCase::signingIn;
    // Emitted only on a change: when a sign-in starts, false becomes true and one signal goes out,
    // and further refreshes during it send none. The member is set first because the sheet's slot
    // asks navigationLocked while the signal is being delivered.
    if (locked != m_navigationLocked) {
        m_navigationLocked = locked;
        Q_EMIT navigationLockedChanged(locked);
    }
}

// Runs later than the refresh that queued it, so it checks again that the failure and its message
// still stand. Several refreshes can queue it for one attempt; the stored id lets the first report
// and the rest return, while a new attempt with another id is reported again.
void AddProviderKeyStep2View::reportShownPreflightFailure()
{
    const std::optional<ProviderSetupFailure> &failure = m_viewModel->shownPreflightFailure();
    if (!failure || !m_viewModel->preflightProbeMessage() || failure->attempt.id == m_reportedPreflightAttempt)
        return;
    // Stored before the report, so that a refresh caused by the report already finds this attempt
    // marked.
    m_reportedPreflightAttempt = failure->attempt.id;
    m_viewModel->reportPreflightFailureShown();
}

// Runs the add and, on completion, calls the callbacks from a copy, not through the view, so one
// that destroys the view leaves the rest callable. dismissSheet comes last because it may close
// the sheet around this page. The account callback is skipped when no id is given.
void AddProviderKeyStep2View::finishAdd(bool skipPreflight)
{
    // The sheet the callbacks speak to goes with the view.
    finishProviderKeyAdd(m_viewModel, skipPreflight, this,
        [callbacks = m_callbacks](const std::optional<QString> &accountId) {
            if (callbacks.onComplete)
                callbacks.onComplete();
            if (callbacks.onProviderKeyAdded)
                callbacks.onProviderKeyAdded();
            if (accountId && callbacks.onAccountCreated)
                callbacks.onAccountCreated(*accountId);
            if (callbacks.dismissSheet)
                callbacks.dismissSheet();
        });
}

void AddProviderKeyStep2View::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored, and
    // do not mean that the page was entered.
    if (!event->spontaneous())
        m_viewModel->setAddFormOnScreen(true);
}

void AddProviderKeyStep2View::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Minimising the window must not count as leaving, or it would cancel a save or sign-in in
    // progress. Going back hides the page from within the program and does count.
    if (!event->spontaneous())
        leaveForm();
}

// Tells the model first, then the sign-in sections that exist; both pointers are null for
// providers without such a section.
void AddProviderKeyStep2View::leaveForm()
{
    m_viewModel->setAddFormOnScreen(false);
    // The sections stop their polls; the Microsoft one also closes a sign-in
    // still under way at the backend.
    if (m_codex)
        m_codex->leaveForm();
    if (m_entra)
        m_entra->leaveForm();
}

} // namespace quorell
