/*
 * Turns what the content screens ask for into calls on the navigator, the analytics service, the
 * exporter and the owner's callbacks. Starting a rename, delete or share opens an attempt and
 * holds it with its thread in a slot; each slot has its own canceller, which ends an attempt that
 * is dropped uncommitted. A commit marks the attempt and hands the action to the owner, while the
 * slot is emptied by a separate dismissal. Inputs are replaced as a whole, and a different wyrle
 * id empties the slots and the asset to reveal.
 */
#include "viewmodels/shell/ShellContentModel.h"

#include "viewmodels/shell/DeleteThreadTexts.h"
#include "models/navigation/DeepLinkTarget.h"
#include "models/workspace/RoleVisibility.h"
#include "models/workspace/SharedWyrles.h"
#include "models/workspace/WorkspaceTab.h"
#include "services/account/BackendUser.h"
#include "services/analytics/AnalyticsService.h"
#include "services/threadexport/ThreadMarkdownExportCoordinator.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/shell/ShellThreadAction.h"
#include "viewmodels/shell/SurfaceReporting.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>

namespace quorell {

namespace {

// Reduces a wyrle to its id for comparison; two absent wyrles count as equal.
std::optional<QString> wyrleIdOf(const std::optional<Wyrle> &wyrle)
{
    return wyrle ? std::optional(wyrle->id) : std::nullopt;
}

WorkspaceTab threadTab(const Thread &thread)
{
    return *WorkspaceTab::from(WorkspaceTabType::thread(thread));
}

} // namespace

ShellContentModel::ShellContentModel(ShellNavigator &navigator, AnalyticsService &analytics,
    ThreadMarkdownExportCoordinator &exporter, Actions actions, Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_navigator(navigator)
    , m_analytics(analytics)
    , m_exporter(exporter)
    , m_actions(std::move(actions))
    , m_inputs(std::move(inputs))
    , m_renamingCanceller(analytics)
    , m_deletingCanceller(analytics)
    , m_sharingCanceller(analytics)
{
    // With this model as the context object, Qt drops both connections when it is destroyed.
    connect(&navigator, &ShellNavigator::changed, this, [this] { m_notifier.notify(Field::navigator); });
    connect(&exporter, &ThreadMarkdownExportCoordinator::changed, this,
        [this](ThreadMarkdownExportCoordinator::Field field) {
            // A notice is shown by the coordinator itself, so a change of it alone gives the
            // screens nothing new.
            if (field != ThreadMarkdownExportCoordinator::Field::notice)
                m_notifier.notify(Field::exporter);
        });
}

// Leaving the screen closes its sheets, as a change of wyrle does.
ShellContentModel::~ShellContentModel()
{
    // The cancellers are told directly, not through the setters, so open attempts end without a
    // changed signal from a model being destroyed.
    m_renamingCanceller.disappear();
    m_deletingCanceller.disappear();
    m_sharingCanceller.disappear();
}

void ShellContentModel::setInputs(Inputs inputs)
{
    // Compared before the move below overwrites the old wyrle. Only the id counts: a renamed copy
    // of the same wyrle keeps an open sheet, while going from a wyrle to none closes it.
    const bool wyrleChanged = wyrleIdOf(inputs.wyrle) != wyrleIdOf(m_inputs.wyrle);
    m_inputs = std::move(inputs);
    // Runs after the new inputs are stored, so a listener told of a closed sheet already reads the
    // new wyrle.
    if (wyrleChanged)
        clearThreadActions();
    m_notifier.notify(Field::inputs);
}

ShellPaneChoice ShellContentModel::choice() const
{
    return choosePane(m_navigator, m_inputs.wyrle, m_actions.backendUser.id());
}

// --- Thread actions ---------------------------------------------------------------

ThreadActionTarget ShellContentModel::startTarget(const Thread &thread, FeatureAction action,
    AnalyticsEntryPoint entryPoint)
{
    // The attempt starts when the sheet is asked for, not when it is confirmed, so a dismissal has
    // something to cancel.
    return {thread, m_analytics.startFeatureAttempt(action, entryPoint, std::nullopt)};
}

void ShellContentModel::startRename(const Thread &thread, AnalyticsEntryPoint entryPoint)
{
    setRenaming(startTarget(thread, FeatureAction::threadRename, entryPoint));
}

void ShellContentModel::startDelete(const Thread &thread, AnalyticsEntryPoint entryPoint)
{
    setDeleting(startTarget(thread, FeatureAction::threadDelete, entryPoint));
}

void ShellContentModel::startShare(const Thread &thread, AnalyticsEntryPoint entryPoint)
{
    setSharing(startTarget(thread, FeatureAction::threadShareProposal, entryPoint));
}

void ShellContentModel::toggleArchive(const Thread &thread, AnalyticsEntryPoint entryPoint)
{
    // The direction comes from the thread as passed in. No slot holds this attempt, so it travels
    // only inside the action and no canceller here follows it.
    if (thread.isArchived) {
        const FeatureAttempt attempt =
            m_analytics.startFeatureAttempt(FeatureAction::threadUnarchive, entryPoint, std::nullopt);
        m_actions.onThreadAction(ShellThreadAction::unarchive(thread, attempt));
    } else {
        const FeatureAttempt attempt =
            m_analytics.startFeatureAttempt(FeatureAction::threadArchive, entryPoint, std::nullopt);
        m_actions.onThreadAction(ShellThreadAction::archive(thread, attempt));
    }
}

void ShellContentModel::copyThreadMarkdown(const Thread &thread, const Wyrle &wyrle, AnalyticsEntryPoint entryPoint)
{
    m_analytics.startFeatureAttempt(FeatureAction::threadCopyMarkdown, entryPoint, std::nullopt);
    // The coordinator shows its own notice.
    m_exporter.copyMarkdown(thread, wyrle);
}

bool ShellContentModel::canCopyMarkdown(const Thread &thread, const Wyrle &wyrle) const
{
    return m_exporter.canCopyMarkdown(thread, wyrle);
}

void ShellContentModel::commitRename(const ThreadActionTarget &target, const QString &title)
{
    // Marked before the action is handed on, because the cancel of a committed attempt is ignored.
    // In the other order, a sheet closed during the callback would count as cancelled.
    m_analytics.markFeatureAttemptCommitted(target.attempt);
    m_actions.onThreadAction(ShellThreadAction::rename(target.thread, title, target.attempt));
}

void ShellContentModel::commitDelete(const ThreadActionTarget &target)
{
    m_analytics.markFeatureAttemptCommitted(target.attempt);
    m_actions.onThreadAction(ShellThreadAction::remove(target.thread, target.attempt));
}

void ShellContentModel::deleteFromOverview(const ThreadActionTarget &target)
{
    // Leaves m_deleting alone, so the canceller for deletes is not involved.
    m_actions.onThreadAction(ShellThreadAction::remove(target.thread, target.attempt));
}

void ShellContentModel::clearThreadActions()
{
    // The asset to reveal is dropped along with the sheets. The setters below return early for an
    // empty slot, so only sheets that were up are announced.
    revealAsset(std::nullopt);
    setRenaming(std::nullopt);
    setDeleting(std::nullopt);
    setSharing(std::nullopt);
}

void ShellContentModel::setRenaming(std::optional<ThreadActionTarget> target)
{
    if (target == m_renaming)
        return;
    m_renaming = std::move(target);
    // This setter is the only writer of m_renaming, so the canceller sees each change. With
    // attempt A held, setting B cancels A, and setting none then cancels B. Listeners are told
    // last, when slot and canceller agree.
    m_renamingCanceller.watch(m_renaming ? std::optional(m_renaming->attempt) : std::nullopt);
    m_notifier.notify(Field::renamingThread);
}

void ShellContentModel::setDeleting(std::optional<ThreadActionTarget> target)
{
    if (target == m_deleting)
        return;
    m_deleting = std::move(target);
    // Each slot has its own canceller, so opening or closing another sheet leaves this attempt
    // alone.
    m_deletingCanceller.watch(m_deleting ? std::optional(m_deleting->attempt) : std::nullopt);
    m_notifier.notify(Field::deletingThread);
}

void ShellContentModel::setSharing(std::optional<ThreadActionTarget> target)
{
    if (target == m_sharing)
        return;
    m_sharing = std::move(target);
    // This class does not mark share attempts as committed. A commit made elsewhere has to come
    // before the slot is emptied, or the attempt ends as cancelled.
    m_sharingCanceller.watch(m_sharing ? std::optional(m_sharing->attempt) : std::nullopt);
    m_notifier.notify(Field::sharingThread);
}

QList<Wyrle> ShellContentModel::shareTargets() const
{
    return filterSharedWyrles(m_inputs.wyrles);
}

ThreadCommandActions ShellContentModel::threadCommandActions(const Thread &thread, const Wyrle &wyrle)
{
    // The callbacks may be kept longer than this model; the QPointer turns null when it is
    // destroyed, and they then do nothing.
    const QPointer<ShellContentModel> self(this);
    // Binds one of the start methods to a copy of the thread. The callback acts on the thread as
    // it is now: if it was not archived at this point, toggleArchive archives it, even if its
    // state has changed since.
    const auto start = [self, thread](void (ShellContentModel::*step)(const Thread &, AnalyticsEntryPoint)) {
        return [self, thread, step](AnalyticsEntryPoint entryPoint) {
            if (self)
                (self->*step)(thread, entryPoint);
        };
    };
    ThreadCommandActions actions;
    actions.isArchived = thread.isArchived;
    actions.showsDetails = m_inputs.showsDetails;
    actions.rename = start(&ShellContentModel::startRename);
    actions.toggleArchive = start(&ShellContentModel::toggleArchive);
    actions.deleteThread = start(&ShellContentModel::startDelete);
    actions.toggleDetails = [self] {
        // Reads the flag at the time of the call, not the copy in actions.showsDetails. Two calls
        // before the owner passes new inputs ask for the same value: with details hidden, both ask
        // to show them.
        if (self && self->m_actions.setShowsDetails)
            self->m_actions.setShowsDetails(!self->m_inputs.showsDetails);
    };
    // Left empty for a thread in a shared wyrle, or when there is no shared wyrle to propose to,
    // so callers have to test it before calling.
    if (wyrle.wyrleType != WyrleType::shared && !shareTargets().isEmpty())
        actions.shareAsProposal = start(&ShellContentModel::startShare);
    return actions;
}

QString ShellContentModel::deleteConfirmationTitle() const
{
    return deleteThreadConfirmationTitle(m_deleting ? m_deleting->thread : Thread{});
}

QString ShellContentModel::deleteConfirmationMessage() const
{
    // Without a selected wyrle the text for a personal one is used.
    return deleteThreadConfirmationMessage(m_inputs.wyrle ? m_inputs.wyrle->wyrleType : WyrleType::personal);
}

// --- Places ------------------------------------------------------------------------

void ShellContentModel::openInWyrle(const WorkspaceTab &tab, const std::optional<QString> &wyrleId,
    AnalyticsEntryPoint entryPoint)
{
    // The lambda holds its arguments by reference, so it must run before this call returns.
    // Without a wyrle id it opens nothing.
    navigateReportingSurface(m_navigator, m_analytics, entryPoint, [&] {
        if (wyrleId)
            m_navigator.openPlace(tab, *wyrleId);
    });
}

void ShellContentModel::openPlace(const WorkspaceTab &tab, AnalyticsEntryPoint entryPoint)
{
    openInWyrle(tab, m_navigator.selectedWyrleId(), entryPoint);
}

void ShellContentModel::openThreadFromOverview(const Thread &thread)
{
    openPlace(threadTab(thread), AnalyticsEntryPoint::overviewCard);
    retryThreads();
}

void ShellContentModel::openTasks()
{
    if (m_inputs.wyrle)
        openPlace(*WorkspaceTab::from(WorkspaceTabType::tasks(m_inputs.wyrle->id)), AnalyticsEntryPoint::overviewCard);
}

void ShellContentModel::openAutomations()
{
    openPlace(*WorkspaceTab::from(WorkspaceTabType::scheduledTasks()), AnalyticsEntryPoint::overviewCard);
}

void ShellContentModel::openWyrleSettings()
{
    if (!m_inputs.wyrle)
        return;
    const QString &wyrleId = m_inputs.wyrle->id;
    // The tab's id is built from the wyrle's, so each wyrle has a settings place of its own: w1
    // gives wyrle-settings-w1.
    openPlace(WorkspaceTab(QStringLiteral("wyrle-settings-") + wyrleId, WorkspaceTabType::wyrleSettings(wyrleId),
                  QStringLiteral("Wyrle Settings")),
        AnalyticsEntryPoint::toolbar);
}

void ShellContentModel::openMemory(const QString &wyrleId)
{
    openPlace(*WorkspaceTab::from(WorkspaceTabType::memoryList(wyrleId)), AnalyticsEntryPoint::inlineContent);
}

void ShellContentModel::openTaskThread(const Thread &thread)
{
    if (thread.wyrleId)
        openInWyrle(threadTab(thread), thread.wyrleId, AnalyticsEntryPoint::inlineContent);
}

void ShellContentModel::closePlace(const WorkspaceTab &tab, std::optional<AnalyticsEntryPoint> reportedAs)
{
    navigateReportingSurface(m_navigator, m_analytics, reportedAs, [&] { m_navigator.leavePlace(tab); });
}

void ShellContentModel::promoteDraftThread(const Thread &thread)
{
    m_navigator.promoteDraftThread(thread);
}

void ShellContentModel::setDraftParticipants(const QString &wyrleId, const QSet<QString> &userIds)
{
    // The whole map is copied, changed and set back, which keeps the entries of other wyrles. A
    // new set replaces the old one and is not merged: a and b followed by c leaves only c.
    QHash<QString, QSet<QString>> participants = m_navigator.draftParticipantUserIds();
    if (userIds.isEmpty())
        participants.remove(wyrleId);
    else
        participants.insert(wyrleId, userIds);
    m_navigator.setDraftParticipantUserIds(std::move(participants));
}

void ShellContentModel::noteSettingsPathPane(std::optional<SettingsPane> pane)
{
    m_navigator.setSettingsPathPane(pane);
}

// --- Overview ------------------------------------------------------------------------

QList<Thread> ShellContentModel::overviewThreads() const
{
    QList<Thread> threads;
    if (!m_inputs.wyrle)
        return threads;
    for (const Thread &thread : m_inputs.wyrleThreads) {
        // The thread's wyrle id is optional, and an absent one never equals an id, so threads
        // without a wyrle are left out.
        if (thread.wyrleId == m_inputs.wyrle->id)
            threads.append(thread);
    }
    return threads;
}

std::optional<OverviewProviderAsk> ShellContentModel::overviewLead() const
{
    if (!m_inputs.wyrle)
        return std::nullopt;
    std::optional<OverviewProviderAsk> ask =
        OverviewProviderAsk::resolve(m_inputs.providerAccounts, m_inputs.roles, m_inputs.wyrle->id);
    // Only the connect kind is held back outside the default wyrle; another kind of ask passes in
    // whichever wyrle is selected.
    if (ask && ask->kind == OverviewProviderAsk::Kind::connect && !m_inputs.wyrle->isDefault)
        return std::nullopt;
    return ask;
}

void ShellContentModel::openProviderKeys()
{
    // Goes through the owner's link handling instead of the navigator; nothing happens when no URL
    // comes back or no handler is set.
    if (const std::optional<QUrl> url = DeepLinkTarget::addProviderKeyURL(std::nullopt);
        url && m_actions.handleDeepLink)
        m_actions.handleDeepLink(url->toString(), AnalyticsEntryPoint::overviewCard);
}

std::function<void(const Thread &)> ShellContentModel::askOverview()
{
    // The id ties the later answer to this ask. The completion captures the navigator and not this
    // model, so it still works after the model is gone and does nothing once the navigator is.
    const QUuid askId = m_navigator.askOverview();
    const QPointer<ShellNavigator> navigator(&m_navigator);
    return [navigator, askId](const Thread &thread) {
        if (navigator)
            navigator->answerOverview(thread, askId);
    };
}

void ShellContentModel::retryThreads()
{
    if (m_inputs.wyrle && m_actions.refreshThreadList)
        m_actions.refreshThreadList(m_inputs.wyrle->id);
}

// --- Thread and assets panes ------------------------------------------------------------

QList<Role> ShellContentModel::threadRoles() const
{
    if (!m_inputs.wyrle)
        return {};
    return visibleRoles(m_inputs.roles, *m_inputs.wyrle, m_actions.backendUser.id());
}

void ShellContentModel::notePersistedMessages(const QList<ChatMessage> &messages, const QString &threadId,
    const QString &paneWyrleId)
{
    // Messages may come in for a pane that has been left. They pass only with no person's place
    // open, the pane's wyrle still selected and the current place's id equal to the thread's.
    if (m_navigator.personPlace() || m_navigator.selectedWyrleId() != paneWyrleId)
        return;
    const std::optional<WorkspaceTab> place = m_navigator.currentPlace();
    if (!place || place->id() != threadId)
        return;
    m_exporter.noteLoadedMessages(messages, threadId);
}

void ShellContentModel::revealAsset(const std::optional<QString> &assetId)
{
    m_notifier.assign(m_assetToReveal, assetId, Field::assetToReveal);
}

std::optional<QString> ShellContentModel::initialAssetId() const
{
    // An asset to reveal wins over a pending one. initialAssetEntryPoint tests the same member, so
    // both answers describe one request: with a1 to reveal and a2 pending, they are a1 and
    // inlineContent.
    return m_assetToReveal ? m_assetToReveal : m_inputs.pendingAssetToOpen;
}

std::optional<AnalyticsEntryPoint> ShellContentModel::initialAssetEntryPoint() const
{
    return m_assetToReveal ? std::optional(AnalyticsEntryPoint::inlineContent) : m_inputs.pendingAssetEntryPoint;
}

void ShellContentModel::assetRevealed(const QString &assetId)
{
    // The two sources are checked separately, as both may name the same asset. With a1 to reveal
    // and a2 pending, showing a1 clears only the first, and a2 becomes the initial asset.
    if (m_assetToReveal == assetId)
        revealAsset(std::nullopt);
    if (m_inputs.pendingAssetToOpen == assetId && m_actions.onPendingAssetToOpenConsumed)
        m_actions.onPendingAssetToOpenConsumed();
}

} // namespace quorell
