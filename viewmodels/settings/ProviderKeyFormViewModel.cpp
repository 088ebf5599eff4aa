/*
 * Sets up the form for one provider and holds the fields that all kinds share. The constructor
 * takes the provider from the add or edit mode, creates at most one kind's form for it and, when
 * editing, copies the saved account into the fields. The setters write through m_notifier, which
 * publishes the change. Setting an error or probe message also announces it and clears the
 * matching shown failure, so code that reports a shown failure must set the message first.
 */
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include "base/text/UUID.h"
#include "models/providers/ProviderCatalog.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"
#include "viewmodels/settings/BedrockKeyForm.h"
#include "viewmodels/settings/CodexKeyForm.h"
#include "viewmodels/settings/LocalServerKeyForm.h"
#include "viewmodels/settings/OpenRouterKeyForm.h"
#include "viewmodels/settings/VertexKeyForm.h"

#include <QtCore/QLatin1StringView>

#include <utility>

namespace quorell {

namespace {

// With two alternatives, a mode that is not AddMode is an EditMode. A third one would make
// std::get throw here until it gets its own case.
QString providerKeyFormModeProvider(const ProviderKeyFormViewModel::Mode &mode)
{
    if (const auto *add = std::get_if<ProviderKeyFormViewModel::AddMode>(&mode))
        return add->provider;
    return std::get<ProviderKeyFormViewModel::EditMode>(mode).account.provider;
}

} // namespace

// Members are initialized in the order of their declaration, so m_mode has to stay declared before
// m_selectedProvider. The provider is read from m_mode because the parameter has been moved from
// by then.
ProviderKeyFormViewModel::ProviderKeyFormViewModel(Mode mode, Dependencies dependencies,
    ProviderSetupOrigin setupOrigin, std::optional<QString> setupFlowID, QObject *parent)
    : QObject(parent)
    , m_mode(std::move(mode))
    , m_manager(dependencies.manager)
    , m_analytics(dependencies.analytics)
    , m_setupAnalytics(dependencies.setupAnalytics)
    , m_setupFlowID(setupFlowID ? std::move(*setupFlowID) : text::newUuid(text::LetterCase::lower))
    , m_setupOrigin(setupOrigin)
    , m_selectedProvider(providerKeyFormModeProvider(m_mode).toLower())
{
    using namespace Qt::StringLiterals;
    // The kinds named here come first, and the catalog is asked only about the rest. A provider
    // that matches no branch leaves all six pointers null, and hasRequiredFields then asks only
    // for a key.
    const QString kind = provider();
    if (kind == "azure_openai"_L1)
        m_azure = std::make_unique<AzureOpenAIKeyForm>(*this);
    else if (kind == "vertex"_L1)
        m_vertex = std::make_unique<VertexKeyForm>(*this);
    else if (kind == "bedrock"_L1)
        m_bedrock = std::make_unique<BedrockKeyForm>(*this);
    else if (kind == "codex"_L1)
        m_codex = std::make_unique<CodexKeyForm>(*this);
    else if (kind == "openrouter"_L1)
        m_openRouter = std::make_unique<OpenRouterKeyForm>(*this);
    else if (const std::optional<ProviderCatalog::Entry> entry = ProviderCatalog::entry(kind);
             entry && entry->isLocalServer)
        m_localServer = std::make_unique<LocalServerKeyForm>(*this);
    // Has to follow the creation above: the kind's fields are filled through its form, and a null
    // pointer would be skipped without notice.
    if (const ProviderAccount *account = editedAccount())
        fillFromEditedAccount(*account);
}

// Defined here because destroying the unique_ptr members needs the complete types, which the
// header only declares.
ProviderKeyFormViewModel::~ProviderKeyFormViewModel() = default;

// Points into m_mode, which is const, so the pointer stays good for as long as the form lives.
const ProviderAccount *ProviderKeyFormViewModel::editedAccount() const
{
    if (const auto *edit = std::get_if<EditMode>(&m_mode))
        return &edit->account;
    return nullptr;
}

// Secrets stay out of the form: the key fields start empty in edit mode too.
void ProviderKeyFormViewModel::fillFromEditedAccount(const ProviderAccount &account)
{
    setSelectedProvider(account.provider.toLower());
    setDisplayName(account.displayName);
    if (m_azure)
        m_azure->fill(account);
    if (m_vertex)
        m_vertex->fill(account);
    if (m_bedrock)
        m_bedrock->fill(account);
    if (m_localServer)
        m_localServer->fill(account);
}

// --- fields with change rules

void ProviderKeyFormViewModel::setErrorMessage(std::optional<QString> message)
{
    // Compared before the assignment, which overwrites the old text and moves the new one away.
    // The same text set twice in a row is announced once; cleared in between, as save() does, it
    // is announced again.
    const bool announced = message && message != m_errorMessage;
    m_notifier.assign(m_errorMessage, std::move(message), Field::errorMessage);
    if (announced)
        announce(*m_errorMessage);
    setShownSaveFailure(std::nullopt);
}

void ProviderKeyFormViewModel::setPreflightProbeMessage(std::optional<QString> message)
{
    m_notifier.assign(m_preflightProbeMessage, std::move(message), Field::preflightProbeMessage);
    // No comparison with the old text here: a second probe that ends with the same warning is
    // spoken again.
    if (m_preflightProbeMessage)
        announce(*m_preflightProbeMessage);
    setShownPreflightFailure(std::nullopt);
}

void ProviderKeyFormViewModel::setAddFormOnScreen(bool onScreen)
{
    // Not a published field, so no change is signalled; a save in progress reads it after its
    // awaits.
    m_addFormOnScreen = onScreen;
}

void ProviderKeyFormViewModel::announce(const QString &text)
{
    // The text is stored before the counter moves, so a listener that reacts to the event reads
    // the new text. The counter signals even for a repeated text, for which the first assignment
    // publishes nothing.
    m_notifier.assign(m_accessibilityAnnouncement, text, Field::accessibilityAnnouncement);
    ++m_accessibilityEvent;
    m_notifier.notify(Field::accessibilityEvent);
}

// --- plain published fields

void ProviderKeyFormViewModel::setSelectedProvider(QString value)
{
    // Changes the text only; the kind's form made in the constructor is not replaced, so the new
    // value must be of the same kind.
    m_notifier.assign(m_selectedProvider, std::move(value), Field::selectedProvider);
}

void ProviderKeyFormViewModel::setDisplayName(QString value)
{
    m_notifier.assign(m_displayName, std::move(value), Field::displayName);
}

void ProviderKeyFormViewModel::setApiKey(QString value)
{
    m_notifier.assign(m_apiKey, std::move(value), Field::apiKey);
}

void ProviderKeyFormViewModel::setAcceptedPrivacy(bool value)
{
    m_notifier.assign(m_acceptedPrivacy, value, Field::acceptedPrivacy);
}

void ProviderKeyFormViewModel::setSaving(bool value)
{
    m_notifier.assign(m_saving, value, Field::saving);
}

void ProviderKeyFormViewModel::setShownSaveFailure(std::optional<ProviderSetupFailure> value)
{
    m_notifier.assign(m_shownSaveFailure, std::move(value), Field::shownSaveFailure);
}

void ProviderKeyFormViewModel::setShownPreflightFailure(std::optional<ProviderSetupFailure> value)
{
    m_notifier.assign(m_shownPreflightFailure, std::move(value), Field::shownPreflightFailure);
}

void ProviderKeyFormViewModel::setWarnedProbeInput(std::optional<ProbeInput> value)
{
    // Clearing it means that a confirming save needs a fresh warning first.
    m_notifier.assign(m_warnedProbeInput, std::move(value), Field::warnedProbeInput);
}

void ProviderKeyFormViewModel::setProbingCandidate(bool value)
{
    m_notifier.assign(m_probingCandidate, value, Field::probingCandidate);
}

} // namespace quorell
