/*
 * Keeps the account pane in step with the session's user record and runs its load, save, sign-out
 * and deletion as tasks. A record enters through applyCurrentUser; a changed id on screen, or
 * showing the pane, goes on to startLoad, whose run id decides which load may still write. The
 * load is tied to the pane being on screen and is cancelled by hidden(), while the account actions
 * run in a group that hidden() leaves alone.
 */
#include "viewmodels/settings/AccountSettingsModel.h"

#include "api/client/APIError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/text/StandardOutput.h"
#include "services/account/BackendUser.h"
#include "viewmodels/settings/UsdAmountText.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

namespace {

// Two absent users compare as equal, and an absent one differs from any present one, so signing in
// or out counts as a change of person.
std::optional<QString> accountUserIdOf(const std::optional<User> &user)
{
    return user ? std::optional<QString>(user->id) : std::nullopt;
}

} // namespace

AccountSettingsModel::AccountSettingsModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    connect(&m_deps.backendUser, &BackendUser::changed, this, [this](BackendUser::Field field) {
        if (field == BackendUser::Field::user)
            applyCurrentUser(m_deps.backendUser.user());
    });
}

AccountSettingsModel::~AccountSettingsModel()
{
    m_load.cancel();
}

void AccountSettingsModel::shown()
{
    // Applied before m_onScreen is set, so on a first showing a new id does not start a load of
    // its own just ahead of the one below.
    applyCurrentUser(m_deps.backendUser.user());
    m_onScreen = true;
    startLoad();
}

void AccountSettingsModel::hidden()
{
    // The run id is kept here, so a run that ends through its cancelled token still passes
    // finishProfileLoad and clears the loading flag.
    m_onScreen = false;
    m_load.cancel();
}

void AccountSettingsModel::applyCurrentUser(const std::optional<User> &user)
{
    const bool otherUser = accountUserIdOf(m_userInfo) != accountUserIdOf(user);
    if (otherUser) {
        // A load still running can no longer apply its result.
        m_profileLoadOperationId.reset();
        m_notifier.assign(m_stats, std::nullopt, Field::stats);
        m_notifier.assign(m_wyrleCount, 0, Field::wyrleCount);
    }
    m_userInfo = user;
    // Told for every record, an equal one too.
    m_notifier.notify(Field::userInfo);
    // While the editor is open its texts belong to the person typing; a record that arrives then
    // must not overwrite them.
    if (user && !m_isEditing)
        fillEditor(*user);
    if (otherUser && m_onScreen)
        startLoad();
}

void AccountSettingsModel::startLoad()
{
    m_load.cancel();
    const QUuid runId = QUuid::createUuid();
    // Replacing the id retires the earlier run: its finishProfileLoad finds another id and leaves
    // the loading flag to the new run.
    m_profileLoadOperationId = runId;
    m_notifier.assign(m_loading, true, Field::loading);
    m_load = startTaskNow([this, runId](CancellationToken token) { return loadProfile(runId, std::move(token)); });
}

QCoro::Task<void> AccountSettingsModel::loadProfile(QUuid runId, CancellationToken token)
{
    const QPointer<AccountSettingsModel> self(this);
    const std::optional<QString> sessionId = m_deps.backendUser.id();
    // Both start at once; a failure of the first stops the second.
    CancellationSource siblings(token);
    QCoro::Task<UserStats> statsWork = m_deps.stats(siblings.token());
    QCoro::Task<qsizetype> countWork = m_deps.wyrleCount(siblings.token());
    std::exception_ptr failure;
    Settled<UserStats> statsOutcome = co_await settled(std::move(statsWork));
    if (statsOutcome.failure) {
        failure = statsOutcome.failure;
        siblings.cancel();
    }
    // Awaited even after the cancel above. Its failure counts only if the first call had none, so
    // the original cause is judged below rather than the cancellation it led to.
    Settled<qsizetype> countOutcome = co_await settled(std::move(countWork));
    if (!failure && countOutcome.failure)
        failure = countOutcome.failure;
    // The awaits can outlast the model, so members are used only past this point; until here the
    // results stay in locals.
    if (!self)
        co_return;
    if (token.isCancelled()) {
        finishProfileLoad(runId);
        co_return;
    }
    // The run id rules out a load that was replaced or whose person was dropped by
    // applyCurrentUser; the session id also catches a change of user that has not been applied
    // here yet.
    const bool current = m_profileLoadOperationId == runId && m_deps.backendUser.id() == sessionId;
    if (current && !failure) {
        m_notifier.assign(m_stats, statsOutcome.value, Field::stats);
        m_notifier.assign(m_wyrleCount, *countOutcome.value, Field::wyrleCount);
    } else if (current) {
        // Only a missing token clears the person and the figures. After other failures the figures
        // loaded before stay on show.
        if (isNoAuthToken(failure)) {
            m_userInfo.reset();
            m_notifier.notify(Field::userInfo);
            m_notifier.assign(m_stats, std::nullopt, Field::stats);
            m_notifier.assign(m_wyrleCount, 0, Field::wyrleCount);
        }
        printToStandardOutput(QStringLiteral("❌ Failed to load profile"));
    }
    finishProfileLoad(runId);
}

void AccountSettingsModel::finishProfileLoad(const QUuid &runId)
{
    if (m_profileLoadOperationId != runId)
        return;
    m_profileLoadOperationId.reset();
    m_notifier.assign(m_loading, false, Field::loading);
}

void AccountSettingsModel::fillEditor(const User &user)
{
    // Missing values become empty texts, and a save sends them as empty texts, not as missing.
    m_editedName = user.name.value_or(QString());
    m_editedOrganization = user.profile ? user.profile->organization.value_or(QString()) : QString();
    m_editedRole = user.profile ? user.profile->role.value_or(QString()) : QString();
}

void AccountSettingsModel::startEditing()
{
    if (!m_userInfo)
        return;
    fillEditor(*m_userInfo);
    m_notifier.assign(m_isEditing, true, Field::isEditing);
}

void AccountSettingsModel::cancelEditing()
{
    m_notifier.assign(m_isEditing, false, Field::isEditing);
}

void AccountSettingsModel::saveProfile()
{
    // A save pressed while another runs is dropped, not queued.
    if (!m_userInfo || m_saving)
        return;
    m_notifier.assign(m_saving, true, Field::saving);
    AuthProfileAPI::UpdateProfileRequest body{.name = m_editedName,
        .profile = {.organization = m_editedOrganization, .role = m_editedRole}};
    // The dependencies are copied into the task so that the request and publishUser work without
    // the model; members are touched only after the check of self.
    m_actions.startNow([this, body = std::move(body), deps = m_deps](CancellationToken) -> QCoro::Task<void> {
        const QPointer<AccountSettingsModel> self(this);
        QCoro::Task<User> request = deps.updateProfile(body);
        Settled<User> saved = co_await settled(std::move(request));
        // The session learns the saved profile even when the pane went.
        if (saved.value)
            deps.publishUser(*saved.value);
        if (!self)
            co_return;
        if (saved.value) {
            m_userInfo = *saved.value;
            m_notifier.notify(Field::userInfo);
            m_notifier.assign(m_isEditing, false, Field::isEditing);
        } else {
            // The editor stays open with its texts, so the save can be tried again.
            printToStandardOutput(QStringLiteral("❌ Failed to save profile"));
        }
        m_notifier.assign(m_saving, false, Field::saving);
    });
}

void AccountSettingsModel::signOut()
{
    m_deps.startAttempt(FeatureAction::settingsSignOut);
    // Captures only the function, not the model, and the outcome is not read: a failed sign-out
    // shows nothing here.
    m_actions.startLater([signOut = m_deps.signOut](CancellationToken) -> QCoro::Task<void> {
        QCoro::Task<void> work = signOut();
        co_await settled(std::move(work));
    });
}

void AccountSettingsModel::deleteAccount()
{
    if (m_isDeleting)
        return;
    m_deps.startAttempt(FeatureAction::settingsDeleteAccount);
    // Set before the task is queued, so a second press finds the flag even if the first task has
    // not begun.
    m_notifier.assign(m_isDeleting, true, Field::isDeleting);
    m_notifier.assign(m_deleteError, std::nullopt, Field::deleteError);
    m_actions.startLater([this, remove = m_deps.deleteAccount](CancellationToken) -> QCoro::Task<void> {
        const QPointer<AccountSettingsModel> self(this);
        QCoro::Task<void> work = remove();
        const Settled<void> outcome = co_await settled(std::move(work));
        // The model may be gone by the time the deletion ends; then there is no pane left to tell.
        if (!self)
            co_return;
        if (outcome.failure) {
            m_notifier.assign(m_deleteError,
                QStringLiteral("Failed to delete account. Please try again or contact support."), Field::deleteError);
            printToStandardOutput(QStringLiteral("❌ Account deletion failed"));
        }
        m_notifier.assign(m_isDeleting, false, Field::isDeleting);
    });
}

QString accountProfileValue(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("Not set");
}

QString accountSpentText(double totalCost)
{
    return usdFixedText(totalCost, 2);
}

} // namespace quorell
