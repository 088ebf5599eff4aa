/*
 * Drives a Microsoft device-code sign-in over a shared form. The form holds the phase, the code
 * and the Azure choices; the getters here work out their answers from it on each call, so the
 * model's own state is just the copied mark and the handle of the sign-in task. signIn() and
 * useDeployment() both start a coroutine that opens the flow and polls while a code is under way.
 * Discovery choices and backend cancellation run as separate tasks, which cancelling m_signIn does
 * not reach. Changes in the form come back as one changed() signal, after which the section reads
 * everything again.
 */
#include "viewmodels/aiconnections/AzureEntraSignInModel.h"

#include "api/provideraccounts/ProviderSignInRecords.h"
#include "base/time/Clock.h"
#include "platform/clipboard/Clipboard.h"
#include "viewmodels/aiconnections/DeviceCodePage.h"
#include "viewmodels/settings/AzureOpenAIKeyForm.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <algorithm>
#include <chrono>

namespace quorell {

namespace {

using EntraCase = AzureOpenAIKeyForm::AzureAuthCase;
using EntraField = ProviderKeyFormViewModel::Field;

// Counts starting as under way although no code exists yet. choosingDeployment is left out because
// nothing is polled there; callers that also mean the choosers test for it themselves.
bool entraCodeUnderWay(EntraCase phase)
{
    return phase == EntraCase::starting || phase == EntraCase::showingCode || phase == EntraCase::polling;
}

// The start (plain, or for the chosen deployment), then one poll a wait
// apart while a code is under way; the loop ends by itself once the flow
// moves to the choosers or to an ending.
QCoro::Task<void> signInWithEntra(std::shared_ptr<ProviderKeyFormViewModel> form, Clock &clock, bool forDeployment,
    CancellationToken token)
{
    if (forDeployment)
        co_await form->azure()->completeAzureSelection();
    else
        co_await form->azure()->startAzureSignIn();
    // The phase is read anew on each pass, so a start that lands directly in choosingDeployment
    // sends no poll at all.
    while (!token.isCancelled() && entraCodeUnderWay(form->azure()->azureAuthPhase().value())) {
        // Keeps at least one second between polls: an interval of 0 becomes 1, while 5 stays 5.
        const std::chrono::seconds wait{std::max(1, form->azure()->azurePollIntervalSeconds())};
        try {
            co_await clock.sleep(wait, token);
        } catch (...) {
            // A failed or interrupted wait is only a shorter one.
        }
        // Cancelling may have cut the wait short, and the catch above swallows that, so the token
        // is asked again before a request goes out.
        if (token.isCancelled())
            co_return;
        const bool finished = co_await form->azure()->pollAzureSignIn();
        if (finished)
            co_return;
    }
}

// A step that runs in a task of its own, later, keeping the form alive.
template <typename Step>
void runEntraStepLater(std::shared_ptr<ProviderKeyFormViewModel> form, Step step)
{
    // The step is not given the token, so it cannot be told to stop once it has begun.
    startTaskLater([form = std::move(form), step = std::move(step)](CancellationToken) { return step(*form); });
}

} // namespace

AzureEntraSignInModel::AzureEntraSignInModel(std::shared_ptr<ProviderKeyFormViewModel> form, Clock &clock,
    Clipboard &clipboard, QObject *parent)
    : QObject(parent)
    , m_form(std::move(form))
    , m_clock(clock)
    , m_clipboard(clipboard)
{
    // Passing this as the context drops the connection with the model, which matters because a
    // running task can keep the form alive longer. A form field that a getter here starts to read
    // must be added to the list, or the section will not hear of its changes.
    connect(m_form.get(), &ProviderKeyFormViewModel::changed, this, [this](EntraField field) {
        switch (field) {
        case EntraField::azureAuthPhase:
        case EntraField::azureUserCode:
        case EntraField::azureVerificationUrl:
        case EntraField::azureWaiting:
        case EntraField::azureDiscoverResources:
        case EntraField::azureSubscriptions:
        case EntraField::azureResources:
        case EntraField::azureDeployments:
        case EntraField::azureSelectedSubscriptionId:
        case EntraField::azureSelectedResourceId:
        case EntraField::azureSelectedDeploymentId:
        case EntraField::azureDiscoveryLoading:
        case EntraField::acceptedPrivacy:
        case EntraField::saving:
        case EntraField::errorMessage:
            Q_EMIT changed();
            return;
        default:
            return;
        }
    });
}

AzureEntraSignInModel::~AzureEntraSignInModel()
{
    m_signIn.cancel();
}

const AzureOpenAIKeyForm &AzureEntraSignInModel::azure() const
{
    return *m_form->azure();
}

bool AzureEntraSignInModel::isEditing() const
{
    return m_form->editedAccount() != nullptr;
}

QString AzureEntraSignInModel::introText() const
{
    if (isEditing())
        return azure().azureAuthStatusText();
    return azure().azureDiscoverResources()
        ? QStringLiteral("Sign in to read your Azure subscriptions, AI resources and deployments. After choosing one, "
                         "authorize access to that resource.")
        : QStringLiteral(
            "Quorell will show a Microsoft code. Sign in with an account that can use this Azure resource.");
}

bool AzureEntraSignInModel::showsStartingRow() const
{
    return azure().azureAuthPhase() == EntraCase::starting;
}

bool AzureEntraSignInModel::showsCode() const
{
    // Follows the code itself and not the phase, so the code stays visible in any phase for as
    // long as the form holds one.
    return !azure().azureUserCode().isEmpty();
}

QString AzureEntraSignInModel::copyButtonText() const
{
    return m_codeCopied ? QStringLiteral("Copied") : QStringLiteral("Copy");
}

std::optional<QUrl> AzureEntraSignInModel::verificationLink() const
{
    return deviceCodePageLink(azure().azureVerificationUrl());
}

QString AzureEntraSignInModel::statusText() const
{
    return azure().azureAuthStatusText();
}

bool AzureEntraSignInModel::showsCodeStatus() const
{
    return !isEditing();
}

bool AzureEntraSignInModel::showsCodeProgress() const
{
    return azure().azureWaiting() || azure().azureAuthPhase() == EntraCase::polling;
}

bool AzureEntraSignInModel::showsDiscovery() const
{
    return !isEditing() && azure().azureAuthPhase() == EntraCase::choosingDeployment;
}

bool AzureEntraSignInModel::showsResourceChooser() const
{
    // The choosers open one after another: this one needs a subscription, and the deployment
    // chooser needs a resource.
    return showsDiscovery() && !azure().azureSelectedSubscriptionId().isEmpty();
}

bool AzureEntraSignInModel::showsDeploymentChooser() const
{
    return showsDiscovery() && !azure().azureSelectedResourceId().isEmpty();
}

bool AzureEntraSignInModel::choosersEnabled() const
{
    return !azure().azureDiscoveryLoading();
}

bool AzureEntraSignInModel::useDeploymentEnabled() const
{
    // A chosen deployment is not enough: the privacy terms must be accepted, and no list may be
    // loading.
    return m_form->acceptedPrivacy() && !azure().azureSelectedDeploymentId().isEmpty()
        && !azure().azureDiscoveryLoading();
}

QString AzureEntraSignInModel::discoveryNote() const
{
    // While loading or after an error an empty list does not mean that nothing was found, so no
    // note is given.
    if (azure().azureDiscoveryLoading() || m_form->errorMessage())
        return {};
    if (azure().azureSubscriptions().isEmpty())
        return QStringLiteral("No enabled subscriptions were found for this account.");
    // Tested before the resources so that the deepest choice speaks: with a resource chosen and no
    // deployments, the note is about deployments, whatever the resource list holds.
    if (!azure().azureSelectedResourceId().isEmpty() && azure().azureDeployments().isEmpty())
        return QStringLiteral("No ready deployments were found in this resource.");
    if (!azure().azureSelectedSubscriptionId().isEmpty() && azure().azureResources().isEmpty())
        return QStringLiteral("No supported Azure AI resources were found in this subscription.");
    return {};
}

bool AzureEntraSignInModel::showsRetryDiscovery() const
{
    return showsDiscovery() && m_form->errorMessage().has_value();
}

QString AzureEntraSignInModel::deploymentRowText(const ProviderAccountsAPI::AzureDeployment &deployment)
{
    return deployment.name + QStringLiteral(" · ") + deployment.model;
}

bool AzureEntraSignInModel::showsSignInButton() const
{
    // Hidden in the choosers because useDeployment() carries the flow on from there, and after
    // success because nothing is left to start.
    const EntraCase phase = azure().azureAuthPhase().value();
    return phase != EntraCase::success && phase != EntraCase::choosingDeployment;
}

QString AzureEntraSignInModel::signInButtonText() const
{
    const bool hasCode = !azure().azureUserCode().isEmpty();
    if (isEditing())
        return hasCode ? QStringLiteral("Restart Sign In") : QStringLiteral("Sign In Again");
    return hasCode ? QStringLiteral("Sign In Again") : QStringLiteral("Sign in with Microsoft");
}

bool AzureEntraSignInModel::signInEnabled() const
{
    return !m_form->saving() && !entraCodeUnderWay(azure().azureAuthPhase().value());
}

bool AzureEntraSignInModel::showsCancel() const
{
    const EntraCase phase = azure().azureAuthPhase().value();
    // The choosers can be cancelled too: no poll runs there, but the flow has not ended.
    return entraCodeUnderWay(phase) || phase == EntraCase::choosingDeployment;
}

void AzureEntraSignInModel::startSignInTask(StartForm start)
{
    // Cancelled before the replacement starts; otherwise two loops would go on polling the same
    // form.
    m_signIn.cancel();
    // The mark belongs to the previous code; left set, the button would read "Copied" beside a new
    // one.
    if (m_codeCopied) {
        m_codeCopied = false;
        Q_EMIT changed();
    }
    // Captures the form and the clock but not this, so the coroutine never touches a destroyed
    // model. The clock is held by reference and must outlive the task.
    m_signIn = startTaskLater(
        [form = m_form, &clock = m_clock, forDeployment = start == StartForm::deployment](CancellationToken token) {
            return signInWithEntra(form, clock, forDeployment, std::move(token));
        });
}

void AzureEntraSignInModel::signIn()
{
    startSignInTask(StartForm::plain);
}

void AzureEntraSignInModel::useDeployment()
{
    startSignInTask(StartForm::deployment);
}

void AzureEntraSignInModel::cancelSignIn()
{
    // This stops only the local polling; the step after it has the form cancel the flow itself.
    m_signIn.cancel();
    runEntraStepLater(m_form, [](ProviderKeyFormViewModel &form) { return form.azure()->cancelAzureSignIn(); });
}

void AzureEntraSignInModel::retryDiscovery()
{
    // Both ids are copied now because the step runs later, when the selection may have changed.
    // The retry repeats the deepest choice made: with a subscription and a resource chosen it
    // selects the resource again, with only a subscription that one, and with neither it loads the
    // subscriptions.
    const QString resource = azure().azureSelectedResourceId();
    const QString subscription = azure().azureSelectedSubscriptionId();
    runEntraStepLater(m_form, [resource, subscription](ProviderKeyFormViewModel &form) {
        if (!resource.isEmpty())
            return form.azure()->selectAzureResource(resource);
        if (!subscription.isEmpty())
            return form.azure()->selectAzureSubscription(subscription);
        return form.azure()->loadAzureSubscriptions();
    });
}

void AzureEntraSignInModel::chooseSubscription(const QString &id)
{
    runEntraStepLater(m_form,
        [id](ProviderKeyFormViewModel &form) { return form.azure()->selectAzureSubscription(id); });
}

void AzureEntraSignInModel::chooseResource(const QString &id)
{
    runEntraStepLater(m_form, [id](ProviderKeyFormViewModel &form) { return form.azure()->selectAzureResource(id); });
}

void AzureEntraSignInModel::chooseDeployment(const QString &id)
{
    // Takes effect at once, unlike the other two choices, which start a task.
    m_form->azure()->setAzureSelectedDeploymentId(id);
}

void AzureEntraSignInModel::copyCode()
{
    const QString code = azure().azureUserCode();
    if (code.isEmpty())
        return;
    m_clipboard.setText(code, false);
    m_codeCopied = true;
    Q_EMIT changed();
}

void AzureEntraSignInModel::leaveForm()
{
    m_signIn.cancel();
    // Must be read from the form here, as cancelling the task does not by itself say whether a
    // flow was open. An idle or finished flow sends no cancellation, nor does a form that is not
    // using Entra; a save in progress counts as under way.
    const bool underWay = entraCodeUnderWay(azure().azureAuthPhase().value())
        || azure().azureAuthPhase() == EntraCase::choosingDeployment || m_form->saving();
    if (azure().usesAzureEntra() && underWay)
        runEntraStepLater(m_form, [](ProviderKeyFormViewModel &form) { return form.azure()->cancelAzureSignIn(); });
}

} // namespace quorell
