/*
 * Keeps one optional per sheet: a value means the sheet is asked for, nullopt means it is closed.
 * Changes go through m_notifier, whose result tells whether the stored value really changed, and
 * that decides if a screen change is counted. Rename and proposal requests also carry an analytics
 * attempt from opening to commit or dismissal. Reloads, renames and follow-up work for a new wyrle
 * run in the task group shared with the tab.
 */
#include "viewmodels/mobile/MobileChatsSheetsModel.h"

#include "base/async/TaskGroup.h"
#include "services/analytics/AnalyticsService.h"
#include "viewmodels/mobile/MobileChatsSurfaceLog.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"
#include "viewmodels/mobilechats/MobileChatsViewModel.h"

namespace quorell {

MobileChatsSheetsModel::MobileChatsSheetsModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

// --- The AI-connection sheets --------------------------------------------------------

void MobileChatsSheetsModel::presentAddProviderKey(const AddProviderKeyRequest &request)
{
    // Asking again with an equal request changes nothing, so it isn't counted as another screen.
    if (m_notifier.assign(m_addProviderKeyRequest, request, Field::addProviderKeyRequest))
        m_deps.countScreenChange();
}

void MobileChatsSheetsModel::presentEditProviderKey(const ProviderAccount &account)
{
    // Compared before the assignment overwrites the old account. Going from account A to B counts
    // as a new screen, while A again with fresher data only updates the open sheet.
    const bool otherAccount = !m_editProviderKeyAccount || m_editProviderKeyAccount->id != account.id;
    m_notifier.assign(m_editProviderKeyAccount, account, Field::editProviderKeyAccount);
    if (otherAccount)
        m_deps.countScreenChange();
}

void MobileChatsSheetsModel::finishAddProviderKey(bool added)
{
    // If the sheet is already closed the assignment reports no change, so finishing twice counts
    // one close.
    if (m_notifier.assign(m_addProviderKeyRequest, std::nullopt, Field::addProviderKeyRequest))
        m_deps.countScreenChange();
    // The reload depends only on added, not on whether a request was still stored.
    if (added)
        m_deps.tasks.startNow(
            [this](CancellationToken token) { return m_deps.chats.providerAccountsDidChange(token); });
}

void MobileChatsSheetsModel::finishEditProviderKey()
{
    if (m_notifier.assign(m_editProviderKeyAccount, std::nullopt, Field::editProviderKeyAccount))
        m_deps.countScreenChange();
    // No result is passed in here, so the accounts are reloaded on every finish, even if nothing
    // was edited.
    m_deps.tasks.startNow([this](CancellationToken token) { return m_deps.chats.providerAccountsDidChange(token); });
}

// --- The agent editor ------------------------------------------------------------------

void MobileChatsSheetsModel::presentAgentEditor(const EditAgentRequest &request)
{
    // The id is the role id alone. The same role asked for from another entry point replaces the
    // stored request, but isn't counted as a new screen.
    const bool otherRequest = !m_editAgentRequest || m_editAgentRequest->id() != request.id();
    m_notifier.assign(m_editAgentRequest, request, Field::editAgentRequest);
    if (otherRequest)
        m_deps.countScreenChange();
}

void MobileChatsSheetsModel::agentEditorShown()
{
    // The entry point comes from the stored request, so nothing is logged once the editor has been
    // closed.
    if (m_editAgentRequest)
        logMobileChatsSurfaceView(m_deps.analytics, AnalyticsSurface::agentForm, m_editAgentRequest->entryPoint);
}

void MobileChatsSheetsModel::cancelAgentEditor()
{
    // Unlike dismissAgentEditor, this reports the visible screen even when no request was stored.
    if (m_notifier.assign(m_editAgentRequest, std::nullopt, Field::editAgentRequest))
        m_deps.countScreenChange();
    m_deps.reportVisibleScreen(AnalyticsEntryPoint::inlineContent);
}

void MobileChatsSheetsModel::finishAgentEditor()
{
    // Finishing counts the close but leaves the visible screen unreported, unlike the other two
    // ways out.
    if (m_notifier.assign(m_editAgentRequest, std::nullopt, Field::editAgentRequest))
        m_deps.countScreenChange();
}

void MobileChatsSheetsModel::dismissAgentEditor()
{
    // A dismissal that follows cancel or finish finds the request already cleared and stops here,
    // so one close isn't counted or reported twice.
    if (!m_notifier.assign(m_editAgentRequest, std::nullopt, Field::editAgentRequest))
        return;
    m_deps.countScreenChange();
    m_deps.reportVisibleScreen(AnalyticsEntryPoint::unknown);
}

// --- The thread sheets ---------------------------------------------------------------------

void MobileChatsSheetsModel::requestRename(const Thread &thread)
{
    // The attempt starts when the sheet is asked for and travels inside the target, so that
    // commitRename or dismissRename can end the same one.
    const FeatureAttempt attempt = m_deps.analytics.startFeatureAttempt(FeatureAction::threadRename,
        AnalyticsEntryPoint::overviewCard, std::nullopt);
    m_notifier.assign(m_threadToRename, ThreadActionTarget{thread, attempt}, Field::threadToRename);
}

void MobileChatsSheetsModel::commitRename(const ThreadActionTarget &target, const QString &title)
{
    m_deps.analytics.markFeatureAttemptCommitted(target.attempt);
    // Clearing the request makes a later dismissRename return early, so it can't settle an attempt
    // that the rename task still uses. If another thread's rename has been asked for meanwhile,
    // its id differs and that sheet stays open.
    if (m_threadToRename && m_threadToRename->id() == target.id())
        m_notifier.assign(m_threadToRename, std::nullopt, Field::threadToRename);
    // The task takes copies of the thread, title and attempt, since target may be gone before the
    // rename ends.
    m_deps.tasks.startNow([this, thread = target.thread, title, attempt = target.attempt](CancellationToken token) {
        return m_deps.chats.threadActions().renameThread(thread, title, attempt, token);
    });
}

void MobileChatsSheetsModel::dismissRename()
{
    if (!m_threadToRename)
        return;
    // Copied out first, because the next assignment empties the optional that holds it.
    const FeatureAttempt attempt = m_threadToRename->attempt;
    m_notifier.assign(m_threadToRename, std::nullopt, Field::threadToRename);
    m_deps.analytics.settleFeatureAttempt(attempt, std::nullopt);
}

void MobileChatsSheetsModel::shareAsProposal(const Thread &thread)
{
    const FeatureAttempt attempt = m_deps.analytics.startFeatureAttempt(FeatureAction::threadShareProposal,
        AnalyticsEntryPoint::toolbar, std::nullopt);
    m_notifier.assign(m_threadToShare, ThreadActionTarget{thread, attempt}, Field::threadToShare);
}

void MobileChatsSheetsModel::dismissShare()
{
    // With the target cleared below, a second dismissal ends here and the attempt is settled once.
    if (!m_threadToShare)
        return;
    const FeatureAttempt attempt = m_threadToShare->attempt;
    m_notifier.assign(m_threadToShare, std::nullopt, Field::threadToShare);
    m_deps.analytics.settleFeatureAttempt(attempt, std::nullopt);
}

// --- The create-wyrle sheet ------------------------------------------------------------------

void MobileChatsSheetsModel::createWyrleSheetShown()
{
    logMobileChatsSurfaceView(m_deps.analytics, AnalyticsSurface::createWyrle, AnalyticsEntryPoint::switcher);
}

void MobileChatsSheetsModel::wyrleCreated(const Wyrle &wyrle)
{
    m_deps.tasks.startNow([this, wyrle](CancellationToken token) { return m_deps.chats.wyrleCreated(wyrle, token); });
}

void MobileChatsSheetsModel::dismissCreateWyrle()
{
    // This sheet has no field here: its open state belongs to the navigation, which also closes
    // it.
    m_deps.chats.navigation().dismissSheet();
}

// --- What a link opens ---------------------------------------------------------------------

void MobileChatsSheetsModel::openFromLink(const AddProviderKeyRequest &request)
{
    // The assignment's result is dropped on purpose in these overloads: observers still hear of
    // the change, but no screen is counted.
    m_notifier.assign(m_addProviderKeyRequest, request, Field::addProviderKeyRequest);
}

void MobileChatsSheetsModel::openFromLink(const ProviderAccount &account)
{
    m_notifier.assign(m_editProviderKeyAccount, account, Field::editProviderKeyAccount);
}

void MobileChatsSheetsModel::openFromLink(const EditAgentRequest &request)
{
    m_notifier.assign(m_editAgentRequest, request, Field::editAgentRequest);
}

} // namespace quorell
