/*
 * Drives the asset detail pane: it holds the inputs from its owner, loads the details through a
 * shared AssetDetailViewModel, and tracks a phase for each status action. Showing the pane or
 * receiving a new revision while shown starts a load, and hiding cancels it; bus notices reload
 * shares or app copies. Changes in the detail model come back through its signal and may be
 * announced. Tasks can outlive the pane, so they hold the detail model by shared pointer and the
 * pane only by QPointer.
 */
#include "viewmodels/assets/AssetDetailPaneModel.h"

#include "api/connectedapps/ConnectedAppsNotifications.h"
#include "base/notify/NotificationBus.h"
#include "base/time/Clock.h"
#include "models/assets/AssetLabels.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/assets/appsend/AssetAppExportsDidChange.h"
#include "services/assets/sharing/AssetExternalSharesDidChange.h"
#include "viewmodels/assets/AssetDetailViewModel.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

const QString assetDetailSeparator = QStringLiteral(" \u00B7 ");

// Only these actions get a tracked phase in runAction; the others are just passed to the owner.
bool isAssetStatusAction(const AssetAction &action)
{
    using K = AssetAction::Kind;
    switch (action.kind) {
    case K::propose:
    case K::approve:
    case K::sendBack:
    case K::archive:
    case K::unarchive:
        return true;
    default:
        return false;
    }
}

bool containsAssetAction(const QList<AssetAction> &actions, const AssetAction &action)
{
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

} // namespace

const QString AssetDetailPaneModel::outOfDateLinkText = QStringLiteral("A link to this asset is out of date");
const QString AssetDetailPaneModel::linkRevokedText = QStringLiteral("Link revoked");

// Decides whether views need a notice. Function objects can't be compared, so the two open
// callbacks count only by being set or not, and onAction isn't compared.
bool AssetDetailInputs::sameValues(const AssetDetailInputs &other) const
{
    return asset == other.asset && displayState == other.displayState && availability == other.availability
        && primaryActions == other.primaryActions && overflowActions == other.overflowActions
        && unavailableApps == other.unavailableApps && isBusy == other.isBusy
        && threadWasDeleted == other.threadWasDeleted && onlyOwnerCanRead == other.onlyOwnerCanRead
        && style == other.style && bool(onOpenThread) == bool(other.onOpenThread)
        && bool(onOpenFile) == bool(other.onOpenFile);
}

// Builds type, state and version. Version 2 with a count of 5 reads "version 2 of 5", with no
// count or a count of 0 just "version 2", and without a number that part is left out.
QString assetDetailHeaderSubtitle(const Asset &asset, const AssetDisplayState &displayState)
{
    QStringList parts{humanizedSnakeCase(asset.type.rawValue), displayState.label};
    if (asset.versionNumber) {
        QString version = QStringLiteral("version ") + QString::number(*asset.versionNumber);
        if (asset.versionCount && *asset.versionCount > 0)
            version += QStringLiteral(" of ") + QString::number(*asset.versionCount);
        parts.append(version);
    }
    return parts.join(assetDetailSeparator);
}

AssetSendDestination assetAppExportDestination(AssetAppExportApp app)
{
    switch (app) {
    case AssetAppExportApp::notion:
        return AssetSendDestination::notion;
    case AssetAppExportApp::googleDocs:
        return AssetSendDestination::googleDocs;
    case AssetAppExportApp::googleSlides:
        return AssetSendDestination::googleSlides;
    case AssetAppExportApp::slack:
        return AssetSendDestination::slack;
    }
    // Reached only by a value outside the enum, since the switch covers each named app.
    return AssetSendDestination::notion;
}

// The detail model is built from m_services, not from the parameter, which has been moved from by
// then; m_services must therefore stay declared before m_detail.
AssetDetailPaneModel::AssetDetailPaneModel(Services services, AssetDetailInputs inputs, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_inputs(std::move(inputs))
    , m_detail(std::make_shared<AssetDetailViewModel>(m_services.service, m_services.bus))
{
    connect(m_detail.get(), &AssetDetailViewModel::changed, this, [this](AssetDetailViewModel::Field field) {
        if (field == AssetDetailViewModel::Field::shares)
            announceLinkChanges();
        else if (field == AssetDetailViewModel::Field::appExports)
            announceAppCopyChanges();
    });
    // This notice is handled without an asset check, so each one reloads the copies. The two below
    // are matched against the asset held when the notice arrives, which follows setInputs.
    m_services.bus.observe<ConnectedAppsDidChange>(this,
        [this](const ConnectedAppsDidChange &) { reloadAppExports(); });
    m_services.bus.observe<AssetAppExportsDidChange>(this, [this](const AssetAppExportsDidChange &notice) {
        if (notice.assetId == m_inputs.asset.id)
            reloadAppExports();
    });
    m_services.bus.observe<AssetExternalSharesDidChange>(this, [this](const AssetExternalSharesDidChange &notice) {
        if (notice.assetId == m_inputs.asset.id)
            reloadShares();
    });
}

AssetDetailPaneModel::~AssetDetailPaneModel()
{
    if (m_loadTask)
        m_loadTask->cancel();
}

void AssetDetailPaneModel::setInputs(AssetDetailInputs inputs)
{
    // Both comparisons need the old inputs, so they come before the move.
    const bool newRevision = AssetDetailRevision::of(inputs.asset) != AssetDetailRevision::of(m_inputs.asset);
    const bool same = inputs.sameValues(m_inputs);
    // Stored even when the values are equal, because the callbacks may be new closures that
    // sameValues can't tell apart.
    m_inputs = std::move(inputs);
    if (!same)
        m_notifier.notify(Field::inputs);
    // A hidden pane doesn't load here; shown() starts a load with whatever inputs are held by
    // then.
    if (newRevision && m_isShown)
        startLoad();
}

bool AssetDetailPaneModel::showsBriefPage() const
{
    return m_inputs.style == AssetDetailStyle::full
        && m_inputs.asset.type.rawValue == QLatin1String("implementation_brief");
}

// Repeated calls do nothing, so a load isn't restarted by a second show without a hide between.
void AssetDetailPaneModel::shown()
{
    if (m_isShown)
        return;
    m_isShown = true;
    m_notifier.notify(Field::isShown);
    startLoad();
}

void AssetDetailPaneModel::hidden()
{
    if (!m_isShown)
        return;
    m_isShown = false;
    if (m_loadTask)
        m_loadTask->cancel();
    m_notifier.notify(Field::isShown);
}

// Cancels the load before it, so a late one for an older revision isn't left running. The brief is
// decoded at once from the inputs, without waiting for the load.
void AssetDetailPaneModel::startLoad()
{
    if (m_loadTask)
        m_loadTask->cancel();
    readBrief();
    m_loadTask = startTaskNow([detail = m_detail, asset = m_inputs.asset](CancellationToken token) {
        return detail->load(asset, false, std::move(token));
    });
}

// Success sets the brief and failure sets the flag; any other result leaves both empty, which
// means there is no brief to show and no error either. The asset id records which asset the result
// belongs to.
void AssetDetailPaneModel::readBrief()
{
    const ImplementationBrief::DecodeResult result = ImplementationBrief::decode(m_inputs.asset);
    m_decodedBrief = result.kind == ImplementationBrief::DecodeResult::Kind::success ? result.brief : std::nullopt;
    m_briefDecodeFailed = result.kind == ImplementationBrief::DecodeResult::Kind::failed;
    m_decodedBriefAssetId = m_inputs.asset.id;
    m_notifier.notify(Field::brief);
}

// An action that never ran has no entry and reads as idle.
ActionPhase AssetDetailPaneModel::phase(const AssetAction &action) const
{
    const auto entry = m_phases.constFind(action.id());
    return entry == m_phases.cend() ? ActionPhase::idle : entry->phase;
}

// Lists the primary buttons, plus actions still showing a phase after the owner has dropped them
// from both lists. Without these leftovers, an approve button would vanish on success before its
// result could be seen.
QList<AssetAction> AssetDetailPaneModel::buttonActions() const
{
    QList<AssetAction> buttons = AssetAction::otherActions(m_inputs.primaryActions);
    QList<const PhaseEntry *> leftovers;
    for (const PhaseEntry &entry : m_phases) {
        if (entry.phase != ActionPhase::idle && !containsAssetAction(m_inputs.primaryActions, entry.action)
            && !containsAssetAction(m_inputs.overflowActions, entry.action))
            leftovers.append(&entry);
    }
    // Ids break ties, so the order doesn't depend on how m_phases iterates. The pointers stay
    // valid because nothing changes m_phases in here.
    std::sort(leftovers.begin(), leftovers.end(), [](const PhaseEntry *a, const PhaseEntry *b) {
        return a->place != b->place ? a->place < b->place : a->action.id() < b->action.id();
    });
    // Several pressed at one place (chosen from More) stand there in turn.
    std::optional<qsizetype> previousPlace;
    qsizetype at = 0;
    for (const PhaseEntry *leftover : std::as_const(leftovers)) {
        // With buttons A and B and leftovers X and Y both at place 1, X goes in at 1 and Y at 2,
        // giving A, X, Y, B. A place past the end is cut to the list's size. The empty
        // previousPlace equals no place, so the first leftover always takes the second branch.
        at = leftover->place == previousPlace ? at + 1 : std::min(leftover->place, buttons.size());
        previousPlace = leftover->place;
        buttons.insert(at, leftover->action);
    }
    return buttons;
}

// More has one control for several actions, so it shows the first phase in list order that isn't
// idle.
ActionPhase AssetDetailPaneModel::overflowPhase() const
{
    for (const AssetAction &action : m_inputs.overflowActions) {
        if (const ActionPhase shown = phase(action); shown != ActionPhase::idle)
            return shown;
    }
    return ActionPhase::idle;
}

// isBusy blocks all buttons, while a phase blocks only the button of its own action.
bool AssetDetailPaneModel::isButtonDisabled(const AssetAction &action) const
{
    return m_inputs.isBusy || phase(action) != ActionPhase::idle;
}

bool AssetDetailPaneModel::showsSendTo() const
{
    // Apps that are unavailable keep the menu visible even when there is no destination to send
    // to.
    return !AssetAction::sendDestinations(m_inputs.primaryActions).isEmpty() || !m_inputs.unavailableApps.isEmpty();
}

bool AssetDetailPaneModel::showsMore() const
{
    return !m_inputs.overflowActions.isEmpty();
}

bool AssetDetailPaneModel::isMoreDisabled() const
{
    return m_inputs.isBusy || overflowPhase() != ActionPhase::idle;
}

// The task starts later, so the pane may be gone by then; in that case the action isn't run.
TaskHandle AssetDetailPaneModel::perform(const AssetAction &action)
{
    return startTaskLater(
        [self = QPointer<AssetDetailPaneModel>(this), action](CancellationToken) -> QCoro::Task<void> {
            if (self)
                co_await self->runAction(action);
        });
}

// Writes only for the run that owns the entry. If run 1 is still flashing when run 2 takes the
// action over, the entry holds 2 and late writes from run 1 are ignored.
void AssetDetailPaneModel::setPhase(const AssetAction &action, ActionPhase phase, quint64 generation)
{
    PhaseEntry &entry = m_phases[action.id()];
    if (entry.generation != generation)
        return;
    if (entry.phase == phase)
        return;
    entry.phase = phase;
    m_notifier.notify(Field::phases);
}

// Passes the action to the owner and, for a status action, shows working and then a success or
// failure flash. Whatever is needed after the await is copied or bound first, because the pane may
// be destroyed meanwhile.
QCoro::Task<void> AssetDetailPaneModel::runAction(AssetAction action)
{
    const QPointer<AssetDetailPaneModel> self(this);
    // A copy, so that setInputs can replace the callback while this one is still running.
    const std::function<QCoro::Task<bool>(AssetAction)> onAction = m_inputs.onAction;
    if (!isAssetStatusAction(action)) {
        if (onAction) {
            QCoro::Task<bool> running = onAction(action);
            co_await std::move(running);
        }
        co_return;
    }
    const quint64 generation = ++m_phaseGeneration;
    // Read before the entry is marked as working, while the list is still as the user saw it. An
    // action chosen from More isn't in it, so its place becomes the end of the row.
    const QList<AssetAction> buttons = buttonActions();
    const qsizetype place = buttons.indexOf(action);
    PhaseEntry &entry = m_phases[action.id()];
    entry.action = action;
    entry.generation = generation;
    entry.place = place >= 0 ? place : buttons.size();
    setPhase(action, ActionPhase::working, generation);
    Clock &clock = m_services.clock;

    bool succeeded = false;
    // Without a callback succeeded stays false, so the control flashes a failure.
    if (onAction) {
        try {
            QCoro::Task<bool> running = onAction(action);
            succeeded = co_await std::move(running);
        } catch (...) {
            // The owner reports its own failures; the control shows one.
            succeeded = false;
        }
    }
    if (!self)
        co_return;
    const Binding<ActionPhase> bound{
        .get =
            [self, action, generation] {
                if (!self)
                    return ActionPhase::idle;
                const auto found = self->m_phases.constFind(action.id());
                // A newer run of the action owns the entry: nothing to take down.
                return found != self->m_phases.cend() && found->generation == generation ? found->phase
                                                                                         : ActionPhase::idle;
            },
        .set =
            [self, action, generation](const ActionPhase &phase) {
                if (self)
                    self->setPhase(action, phase, generation);
            },
    };
    QCoro::Task<void> flash = flashActionPhase(bound, succeeded ? ActionPhase::succeeded : ActionPhase::failed, clock);
    co_await std::move(flash);
}

void AssetDetailPaneModel::requestRevoke(const AssetExternalShare &share)
{
    m_notifier.assign(m_shareToRevoke, share, Field::shareToRevoke);
}

void AssetDetailPaneModel::dismissRevoke()
{
    m_notifier.assign(m_shareToRevoke, std::nullopt, Field::shareToRevoke);
}

std::optional<TaskHandle> AssetDetailPaneModel::confirmRevoke()
{
    const std::optional<AssetExternalShare> share = m_shareToRevoke;
    // The share is copied first because dismissing clears it. A second confirm then finds nothing
    // and returns no task.
    dismissRevoke();
    if (!share)
        return std::nullopt;
    // The revoke holds the detail model and its own copies, so it carries on after the pane
    // closes. Only the announcement needs the pane to exist and be shown.
    return startTaskLater([self = QPointer<AssetDetailPaneModel>(this), detail = m_detail,
                              announcer = &m_services.announcer, share = *share, asset = m_inputs.asset,
                              userId = m_services.accountId](CancellationToken) -> QCoro::Task<void> {
        QCoro::Task<bool> revoking = detail->revoke(share, asset, userId);
        const bool revoked = co_await std::move(revoking);
        if (!self || !self->m_isShown)
            co_return;
        announcer->announce(revoked ? linkRevokedText : AssetDetailViewModel::revokeFailedText);
    });
}

TaskHandle AssetDetailPaneModel::reload()
{
    // These reloads capture the asset at call time and aren't kept in m_loadTask, so hiding the
    // pane doesn't cancel them.
    return startTaskLater(
        [detail = m_detail, asset = m_inputs.asset](CancellationToken) { return detail->load(asset, true); });
}

TaskHandle AssetDetailPaneModel::reloadShares()
{
    return startTaskLater(
        [detail = m_detail, asset = m_inputs.asset](CancellationToken) { return detail->loadShares(asset); });
}

TaskHandle AssetDetailPaneModel::reloadAppExports()
{
    return startTaskLater(
        [detail = m_detail, asset = m_inputs.asset](CancellationToken) { return detail->loadAppExports(asset); });
}

void AssetDetailPaneModel::announceLinkChanges()
{
    // The remembered list is updated even while hidden, so a change that happened out of sight
    // isn't announced after the pane returns.
    const QList<AssetExternalShare> before = std::exchange(m_announcedShares, m_detail->shares());
    if (!m_isShown)
        return;
    QSet<QString> wereCurrent;
    for (const AssetExternalShare &share : before) {
        if (share.sourceChanged == false)
            wereCurrent.insert(share.id);
    }
    for (const AssetExternalShare &share : m_announcedShares) {
        // Only a share known before as unchanged and now changed counts; one that first appears
        // already out of date stays silent. The return keeps several outdated links to a single
        // announcement.
        if (share.sourceChanged == true && wereCurrent.contains(share.id)) {
            m_services.announcer.announce(outOfDateLinkText);
            return;
        }
    }
}

void AssetDetailPaneModel::announceAppCopyChanges()
{
    const QList<AssetAppExport> before = std::exchange(m_announcedAppExports, m_detail->appExports());
    QHash<QString, QString> wordsBefore;
    for (const AssetAppExport &copy : before)
        wordsBefore.insert(copy.id, copy.statusLabel());
    QStringList messages;
    for (const AssetAppExport &copy : m_announcedAppExports) {
        const auto old = wordsBefore.constFind(copy.id);
        const QString word = copy.statusLabel();
        // A copy is reported only if it was listed before with a different status word, so the
        // first load announces nothing. Several changes are joined into one message, so they are
        // spoken together.
        if (old != wordsBefore.cend() && *old != word)
            messages.append(assetSendDestinationName(assetAppExportDestination(copy.app)) + QStringLiteral(" copy: ")
                + word);
    }
    if (m_isShown && !messages.isEmpty())
        m_services.announcer.announce(messages.join(QStringLiteral(". ")));
}

} // namespace quorell
