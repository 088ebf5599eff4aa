/*
 * Drives the detail page of one app in one wyrle. The binding is not kept here but read from the
 * shared apps model on each call, and edits go through change(), which hands a callable to
 * runChange() and records whether it was saved. Sign-in, saved documents, the Drive pick and Stop
 * Using each have their own state, announced through the notifier. Work runs as tasks that may
 * outlast the page, so code after an await checks a QPointer or goes through guarded() before it
 * touches the model. A change of bound account, seen through the apps model's signal, ends a Drive
 * pick.
 */
#include "viewmodels/connections/WyrleAppDetailModel.h"

#include "api/documents/SavedDocumentsDidChange.h"
#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "services/analytics/AnalyticsService.h"
#include "services/memory/SavedDocuments.h"
#include "services/slack/SlackAnswersStore.h"
#include "viewmodels/connections/WyrleConnectedAppsModel.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

std::optional<QString> wyrleAppBoundAccount(const std::optional<WyrleAppBinding> &binding)
{
    return binding ? std::optional(binding->connectedAccountId) : std::nullopt;
}

// Taken by value, so the coroutine's frame owns the apps model until load() ends, even when the
// page and the callable that started it are gone.
QCoro::Task<void> reloadWyrleApps(std::shared_ptr<WyrleConnectedAppsModel> apps)
{
    co_await apps->load();
}

} // namespace

WyrleAppDetailModel::WyrleAppDetailModel(Wyrle wyrle, AppMetadata app, Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_wyrle(std::move(wyrle))
    , m_app(std::move(app))
    , m_deps(std::move(dependencies))
{
    // Set before the signal is connected, so the first change of the apps is compared with the
    // account bound now and not with none.
    m_boundAccount = wyrleAppBoundAccount(binding());
    connect(m_deps.apps.get(), &WyrleConnectedAppsModel::changed, this, [this](WyrleConnectedAppsModel::Field field) {
        if (field == WyrleConnectedAppsModel::Field::apps)
            bindingMaybeChanged();
    });
    m_deps.notifications.observe<SavedDocumentsDidChange>(this, [this](const SavedDocumentsDidChange &notice) {
        if (notice.wyrleId == m_wyrle.id)
            loadSavedDocuments();
    });
}

WyrleAppDetailModel::~WyrleAppDetailModel()
{
    // Ends a stop attempt still open when the page never called closed(); after closed() there is
    // none left and this does nothing.
    closed();
}

std::optional<WyrleAppBinding> WyrleAppDetailModel::binding() const
{
    return m_deps.apps->binding(m_app.id);
}

Binding<std::optional<ConnectedAppSignInProblem>> WyrleAppDetailModel::signInProblemBinding()
{
    // The binding may be held longer than the model: reading then gives no problem and writing
    // does nothing.
    const QPointer<WyrleAppDetailModel> self(this);
    return {.get = [self] { return self ? self->m_signInProblem : std::nullopt; },
        .set =
            [self](const std::optional<ConnectedAppSignInProblem> &problem) {
                if (self)
                    self->m_notifier.assign(self->m_signInProblem, problem, Field::signInProblem);
            }};
}

// A text that differs once a chooser's starting point does. For channels C1 and C2 of account A
// the channel chooser gets A, C1 and C2 on three lines, so another account or another stored list
// gives another identity. Choosers other than the three for channels get the account alone, and
// the repository chooser or a missing binding gets an empty text.
QString WyrleAppDetailModel::chooserIdentity(WyrleAppChooser chooser) const
{
    const std::optional<WyrleAppBinding> current = binding();
    if (chooser == WyrleAppChooser::repositories || !current)
        return {};
    const WyrleAppResources &resources = current->resourceConfig;
    const std::optional<QList<WyrleAppResources::SlackChannel>> &channels = chooser == WyrleAppChooser::channels
        ? resources.channels
        : chooser == WyrleAppChooser::replyChannels ? resources.replyChannels
                                                    : resources.summaryChannels;
    QStringList parts{current->connectedAccountId};
    if (chooser == WyrleAppChooser::channels || chooser == WyrleAppChooser::replyChannels
        || chooser == WyrleAppChooser::summaryChannels) {
        for (const WyrleAppResources::SlackChannel &channel :
            channels.value_or(QList<WyrleAppResources::SlackChannel>{}))
            parts << channel.id;
    }
    return parts.join(QLatin1Char('\n'));
}

// --- The change runner ------------------------------------------------------------

void WyrleAppDetailModel::change(Change change)
{
    m_tasks.startNow([this, change = std::move(change)](CancellationToken) { return runChange(change); });
}

QCoro::Task<void> WyrleAppDetailModel::runChange(Change change)
{
    const QPointer<WyrleAppDetailModel> self(this);
    // Held here: a change started on the page still ends after it closed.
    const std::shared_ptr<WyrleConnectedAppsModel> apps = m_deps.apps;
    // The callable is a by-value parameter, so its captures live in this frame while the task it
    // returned runs. A capture by reference to something on the page would not be covered by that.
    const bool saved = co_await change(*apps);
    // Success is recorded too, which takes down the failure of an earlier change.
    if (self)
        setChangeFailed(!saved);
}

void WyrleAppDetailModel::failChange()
{
    setChangeFailed(true);
}

void WyrleAppDetailModel::dismissChangeAlert()
{
    setChangeFailed(false);
}

void WyrleAppDetailModel::setChangeFailed(bool failed)
{
    m_notifier.assign(m_changeFailed, failed, Field::changeFailed);
}

void WyrleAppDetailModel::chooseAccount(const QString &accountId)
{
    const std::optional<WyrleAppBinding> current = binding();
    // Without a binding the call goes on, since choosing an account is what sets the first one;
    // choosing the bound account again saves nothing.
    if (current && current->connectedAccountId == accountId)
        return;
    change([provider = m_app.id, accountId](WyrleConnectedAppsModel &apps) {
        return apps.useAccount(provider, accountId);
    });
}

void WyrleAppDetailModel::chooseAccessMode(WyrleAppAccessMode mode)
{
    const std::optional<WyrleAppBinding> current = binding();
    // Unlike an account, an access mode needs a binding to apply to, so without one nothing is
    // sent.
    if (!current || current->accessMode == mode)
        return;
    change([provider = m_app.id, mode](WyrleConnectedAppsModel &apps) { return apps.setAccessMode(provider, mode); });
}

// --- Sign-in ----------------------------------------------------------------------

void WyrleAppDetailModel::signIn(bool useToken)
{
    m_tasks.startNow([this, useToken](CancellationToken) -> QCoro::Task<void> {
        const QPointer<WyrleAppDetailModel> self(this);
        // Copied to a local, since the model and its dependencies may go while the sign-in runs.
        // No account is expected: the user may sign in to whichever one they like.
        const WyrleAppSignInStarter start = m_deps.startSignIn;
        std::optional<ConnectedAppSignInProblem> problem = co_await start(std::nullopt, useToken);
        if (self)
            m_notifier.assign(m_signInProblem, std::move(problem), Field::signInProblem);
    });
}

void WyrleAppDetailModel::signInWithTokenForBoundAccount()
{
    signInToBoundAccount(true);
}

void WyrleAppDetailModel::signInAgainToBoundAccount()
{
    signInToBoundAccount(false);
}

void WyrleAppDetailModel::signInToBoundAccount(bool useToken)
{
    // Read before the task starts, so the sign-in expects the account that was bound when the user
    // asked. Without a binding this is none, the same as in signIn().
    const std::optional<QString> expected = wyrleAppBoundAccount(binding());
    m_tasks.startNow([this, expected, useToken](CancellationToken) -> QCoro::Task<void> {
        const QPointer<WyrleAppDetailModel> self(this);
        const WyrleAppSignInStarter start = m_deps.startSignIn;
        std::optional<ConnectedAppSignInProblem> problem = co_await start(expected, useToken);
        if (self)
            m_notifier.assign(m_signInProblem, std::move(problem), Field::signInProblem);
    });
}

// --- What the choosers answer -----------------------------------------------------

void WyrleAppDetailModel::saveRepositories(std::optional<QStringList> repositories)
{
    change([provider = m_app.id, repositories = std::move(repositories)](WyrleConnectedAppsModel &apps) {
        // No expected account is passed, unlike in the other saves; chooserIdentity() ties this
        // chooser to no account either. A missing list is passed on as missing, which stands for
        // every repository.
        return apps.setResources(provider, std::nullopt, WyrleAppResources{.allowedRepos = repositories});
    });
}

void WyrleAppDetailModel::saveTeams(QString expectedAccountId, QList<WyrleAppResources::LinearTeam> teams)
{
    change([provider = m_app.id, expectedAccountId = std::move(expectedAccountId),
               teams = std::move(teams)](WyrleConnectedAppsModel &apps) {
        // The account is the one the caller names, not the one bound now, so teams picked for one
        // account are not sent as another's.
        return apps.setResources(provider, expectedAccountId, WyrleAppResources{.teams = teams});
    });
}

void WyrleAppDetailModel::saveChannels(WyrleAppChooser chooser, QString expectedAccountId,
    QList<WyrleAppResources::SlackChannel> channels)
{
    change([provider = m_app.id, chooser, expectedAccountId = std::move(expectedAccountId),
               channels = std::move(channels)](WyrleConnectedAppsModel &apps) {
        // The binding as it stands now: the other lists, the direct messages
        // and the answering agent go back unchanged.
        const std::optional<WyrleAppBinding> current = apps.binding(provider);
        // Without a binding the save starts from empty resources and carries the chosen list
        // alone.
        WyrleAppResources resources = current ? current->resourceConfig : WyrleAppResources{};
        if (chooser == WyrleAppChooser::replyChannels)
            resources.replyChannels = channels;
        else if (chooser == WyrleAppChooser::summaryChannels)
            resources.summaryChannels = channels;
        else
            resources.channels = channels;
        return apps.setResources(provider, expectedAccountId, std::move(resources));
    });
}

void WyrleAppDetailModel::setDirectMessages(bool on)
{
    const std::optional<WyrleAppBinding> current = binding();
    if (!current)
        return;
    // Starts from a copy of the whole configuration, so the channel lists go back with the new
    // setting instead of being left out.
    WyrleAppResources resources = current->resourceConfig;
    resources.includeDms = on;
    change([provider = m_app.id, accountId = current->connectedAccountId, resources = std::move(resources)](
               WyrleConnectedAppsModel &apps) { return apps.setResources(provider, accountId, resources); });
}

void WyrleAppDetailModel::savePages(QString expectedAccountId,
    std::optional<QList<WyrleAppResources::NotionPage>> pages)
{
    change([provider = m_app.id, expectedAccountId = std::move(expectedAccountId),
               pages = std::move(pages)](WyrleConnectedAppsModel &apps) {
        // Pages and task databases are sent together though the user edits one at a time. The
        // databases are read from the binding when the change runs, so that saving pages doesn't
        // send them as missing.
        const std::optional<WyrleAppBinding> current = apps.binding(provider);
        return apps.setResources(provider, expectedAccountId,
            WyrleAppResources{.pages = pages,
                .taskDatabases = current ? current->resourceConfig.taskDatabases : std::nullopt});
    });
}

void WyrleAppDetailModel::saveTaskDatabases(QString expectedAccountId,
    QList<WyrleAppResources::NotionTaskDatabase> databases)
{
    change([provider = m_app.id, expectedAccountId = std::move(expectedAccountId),
               databases = std::move(databases)](WyrleConnectedAppsModel &apps) {
        // The mirror of savePages(): here the databases are new and the pages come from the
        // binding.
        const std::optional<WyrleAppBinding> current = apps.binding(provider);
        return apps.setResources(provider, expectedAccountId,
            WyrleAppResources{.pages = current ? current->resourceConfig.pages : std::nullopt,
                .taskDatabases = databases});
    });
}

std::function<QCoro::Task<void>()> WyrleAppDetailModel::appsReloader() const
{
    // Captures the apps model and not this, so the callable still works after the page has closed.
    return [apps = m_deps.apps] { return reloadWyrleApps(apps); };
}

// --- Saved documents --------------------------------------------------------------

void WyrleAppDetailModel::shown()
{
    loadSavedDocuments();
}

void WyrleAppDetailModel::loadSavedDocuments()
{
    // Other apps have no saved documents to show, so both shown() and the notice of a change end
    // here for them.
    if (m_app.id != QLatin1String("google_drive") && m_app.id != QLatin1String("notion"))
        return;
    m_tasks.startNow([this](CancellationToken token) { return loadSavedDocumentsTask(std::move(token)); });
}

QCoro::Task<void> WyrleAppDetailModel::loadSavedDocumentsTask(CancellationToken token)
{
    // Loads may overlap, as a notice can arrive while the page's first load runs. The first takes
    // 1 and the next 2; when the reply to 1 arrives it finds 2 and is dropped, so an older list
    // can't replace a newer one.
    const quint64 generation = ++m_savedDocumentsGeneration;
    const Settled<QList<SavedDocument>> loaded =
        co_await guarded(this, settled([&] { return m_deps.documents.list(m_wyrle.id, m_deps.accountId, token); }));
    // A failed load keeps the list shown; a newer load or a removal wins.
    if (loaded.failure || generation != m_savedDocumentsGeneration)
        co_return;
    QList<SavedDocument> documents = *loaded.value;
    // The listing is asked for by wyrle and account, not by app, so documents of other providers
    // are taken out here.
    documents.removeIf([this](const SavedDocument &document) { return document.provider != m_app.id; });
    m_notifier.assign(m_savedDocuments, std::move(documents), Field::savedDocuments);
}

void WyrleAppDetailModel::savedDocumentRemoved(const SavedDocument &document)
{
    // Counted up before the early return: a load already running may have been answered before the
    // removal, and its reply would bring the document back.
    ++m_savedDocumentsGeneration;
    if (!m_savedDocuments)
        return;
    // Edits a copy, so that the notifier is handed a new list to put in place of the one shown.
    QList<SavedDocument> documents = *m_savedDocuments;
    documents.removeIf([&document](const SavedDocument &d) { return d.id == document.id; });
    m_notifier.assign(m_savedDocuments, std::move(documents), Field::savedDocuments);
}

// --- The Drive pick ---------------------------------------------------------------

void WyrleAppDetailModel::chooseFiles(QString accountId)
{
    m_notifier.assign(m_drivePickAccount, std::optional(std::move(accountId)), Field::drivePick);
}

void WyrleAppDetailModel::filesPicked(const QString &accountId)
{
    // Both must match: the pick still open, and the account still bound. A pick begun for A is
    // ignored after a cancel, after a new pick for B, or once the wyrle is bound to B.
    if (m_drivePickAccount != accountId || wyrleAppBoundAccount(binding()) != accountId)
        return;
    m_notifier.assign(m_drivePickAccount, std::nullopt, Field::drivePick);
    // The backend now holds the picked files; the binding shows them once
    // reloaded.
    m_tasks.startNow([apps = m_deps.apps](CancellationToken) { return reloadWyrleApps(apps); });
}

void WyrleAppDetailModel::drivePickCancelled()
{
    m_notifier.assign(m_drivePickAccount, std::nullopt, Field::drivePick);
}

void WyrleAppDetailModel::bindingMaybeChanged()
{
    std::optional<QString> account = wyrleAppBoundAccount(binding());
    // The apps are announced for other reasons too, such as a new access mode or other resources;
    // a pick under way must survive those. Only another account, or none, ends it.
    if (account == m_boundAccount)
        return;
    m_boundAccount = std::move(account);
    drivePickCancelled();
}

// --- Stop Using -------------------------------------------------------------------

void WyrleAppDetailModel::requestStop()
{
    // A second request without an answer to the first ends the first attempt as cancelled, so at
    // most one is open.
    replaceStopAttempt(m_deps.analytics.startFeatureAttempt(FeatureAction::connectionsDisconnect,
        AnalyticsEntryPoint::inlineContent, std::nullopt));
}

void WyrleAppDetailModel::cancelStop()
{
    replaceStopAttempt(std::nullopt);
}

void WyrleAppDetailModel::replaceStopAttempt(std::optional<FeatureAttempt> attempt)
{
    // The analytics service leaves an attempt alone once it was committed.
    if (const std::optional<FeatureAttempt> old = std::exchange(m_stopAttempt, std::move(attempt)))
        m_deps.analytics.finishFeatureAttempt(old->id, old->action, FeatureAttemptOutcome::cancelled, std::nullopt);
}

void WyrleAppDetailModel::confirmStop()
{
    // Taken out of the member before the task starts. Left there, closed() or the destructor would
    // report it as cancelled while the disconnect is running.
    std::optional<FeatureAttempt> attempt = std::exchange(m_stopAttempt, std::nullopt);
    if (attempt)
        m_deps.analytics.markFeatureAttemptCommitted(*attempt);
    m_tasks.startNow([this, attempt = std::move(attempt)](CancellationToken) { return stop(attempt); });
}

QCoro::Task<void> WyrleAppDetailModel::stop(std::optional<FeatureAttempt> attempt)
{
    const QPointer<WyrleAppDetailModel> self(this);
    setStopPhase(ActionPhase::working);
    // Held for the length of the disconnect, which may run on after the model and its own
    // reference are gone.
    const std::shared_ptr<WyrleConnectedAppsModel> apps = m_deps.apps;
    const bool removed = co_await apps->disconnect(m_app.id, std::move(attempt));
    if (!self)
        co_return;
    if (removed) {
        if (m_app.id == QLatin1String("slack")) {
            // For Slack the answers are loaded again before the page asks to be dismissed.
            SlackAnswersStore &store = m_deps.slackAnswers;
            co_await store.load(m_wyrle.id);
            // Asked again, because this second await gives the model another chance to go.
            if (!self)
                co_return;
        }
        Q_EMIT dismissRequested();
        co_return;
    }
    // Named: GCC 12 destroys temporaries made inside a co_await twice.
    Binding<ActionPhase> phase{.get = [self] { return self ? self->m_stopPhase : ActionPhase::idle; },
        .set =
            [self](const ActionPhase &shown) {
                // The page may close while the failure is still being shown; the phase then has
                // nowhere to go.
                if (self)
                    self->setStopPhase(shown);
            }};
    Clock &clock = m_deps.clock;
    co_await flashActionPhase(std::move(phase), ActionPhase::failed, clock);
}

void WyrleAppDetailModel::setStopPhase(ActionPhase phase)
{
    m_notifier.assign(m_stopPhase, phase, Field::stopPhase);
}

void WyrleAppDetailModel::closed()
{
    // Cancels an attempt not yet confirmed, but no running task: a disconnect or a save already
    // under way carries on.
    replaceStopAttempt(std::nullopt);
}

} // namespace quorell
