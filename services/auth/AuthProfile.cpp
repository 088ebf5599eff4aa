/*
 * Brings the backend's user record into the session, fills a blank name from the identity service
 * and keeps the onboarding flag in step. A record arrives through adoptUser or is fetched by
 * loadCurrentUser; both publish it, mark the session authenticated and bind onboarding. Work that
 * waits captures the uid with a session generation or sign-in epoch and compares them afterwards,
 * so a late reply cannot overwrite another session's state.
 */
#include "services/auth/AuthService.h"

#include "api/authprofile/AuthProfileAPI.h"
#include "api/client/APIClient.h"
#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "base/text/Whitespace.h"
#include "base/time/Clock.h"
#include "platform/identity/IdentityClient.h"
#include "services/auth/SessionCollaborators.h"
#include "services/auth/SignedInAccount.h"

#include <QtCore/QPointer>

#include <chrono>

namespace quorell {

namespace {

// Attempts of the "/auth/me" load after the first.
constexpr int kLoadRetries = 2;

} // namespace

User AuthService::userWithDisplayNameFallback(const User &user) const
{
    if (user.name && !text::isBlank(*user.name))
        return user;
    const auto identityUser = m_identity.currentUser();
    const std::optional<QString> identityName =
        identityUser ? text::trimmedNonEmpty(identityUser->displayName) : std::nullopt;
    // With no name on either side there is nothing to change. A name of only spaces passes this
    // test and is cleared below: "  " with no identity name becomes an absent name.
    if (!identityName && !user.name)
        return user;
    User filled = user;
    filled.name = identityName;
    return filled;
}

void AuthService::bindOnboarding(const User &user)
{
    // The server may complete the flag, never clear it.
    m_collaborators.loadOnboardingCompletion(user.id);
    const bool serverCompleted = user.settings && user.settings->hasCompletedOnboarding.value_or(false);
    m_collaborators.setHasCompletedOnboarding(m_collaborators.hasCompletedOnboarding() || serverCompleted);
}

// Parameters are taken by value because the coroutine may still be waiting after the caller's own
// objects are gone.
QCoro::Task<std::optional<User>> AuthService::writeBackName(QString uid, QString name,
    std::optional<UserProfile> profile)
{
    AuthProfileAPI::UpdateUserRequest body;
    body.name = std::move(name);
    body.profile = std::move(profile);
    try {
        co_return co_await AuthProfileAPI::updateMe(std::move(body), std::move(uid), m_api);
    } catch (...) {
        // A name the backend did not take is filled in again next time.
        co_return std::nullopt;
    }
}

User AuthService::adoptUser(const User &user, const QString &uid)
{
    const User filled = userWithDisplayNameFallback(user);
    setCurrentUser(filled);
    setAuthenticated(true);
    bindOnboarding(user);
    // A blank name that was merely cleared is not written back; only a name taken from the
    // identity service is. The caller gets the filled record without waiting for the request.
    if (filled.name && filled.name != user.name) {
        const QPointer<AuthService> self(this);
        const qint64 generation = m_signedIn.sessionGeneration();
        m_tasks.startLater([self, uid, generation, name = *filled.name,
                               profile = user.profile](CancellationToken) -> QCoro::Task<void> {
            if (!self)
                co_return;
            const auto written = co_await guarded(self, self->writeBackName(uid, name, profile));
            // The uid alone is not enough: the same person may have signed out and in again, which
            // keeps the uid but moves the generation. The use of self here relies on guarded not
            // resuming once the service is gone.
            if (written && self->isCurrentUid(uid) && self->m_signedIn.sessionGeneration() == generation)
                self->setCurrentUser(written);
        });
    }
    return filled;
}

void AuthService::publishSavedProfile(const User &user)
{
    if (m_currentUser && m_currentUser->id == user.id)
        setCurrentUser(user);
}

QCoro::Task<void> AuthService::loadCurrentUser(CancellationToken token)
{
    const QPointer<AuthService> self(this);
    const qint64 generation = m_signedIn.sessionGeneration();
    const std::optional<QString> uid = m_signedIn.currentFirebaseUserID();
    if (!uid)
        co_return;
    // Tests self first, so no member is read after the service was destroyed. It is asked again
    // after the awaits below, since the session can change during each of them.
    const auto sessionCurrent = [&] { return self && isSessionCurrent(generation, *uid); };

    std::optional<User> record;
    // A budget of 2 allows three requests. After the first failure the wait is 2 + 1 - 2 = 1
    // second, after the second 2 + 1 - 1 = 2 seconds, and the third failure is published as the
    // error.
    for (int budget = kLoadRetries; !record;) {
        std::exception_ptr failure;
        try {
            record = co_await AuthProfileAPI::getMe(*uid, m_api, token);
        } catch (...) {
            failure = std::current_exception();
        }
        if (record)
            break;
        // A failure of a session that has ended is dropped, so its error is not shown to whoever
        // signed in next.
        if (!sessionCurrent())
            co_return;
        if (budget == 0) {
            setError(failure);
            co_return;
        }
        try {
            co_await m_clock.sleep(std::chrono::seconds(kLoadRetries + 1 - budget), token);
        } catch (const Cancelled &) {
            // A wait cut short counts as a full one.
        }
        if (!sessionCurrent())
            co_return;
        --budget;
    }

    if (!sessionCurrent())
        co_return;
    const User filled = userWithDisplayNameFallback(*record);
    if (filled.name != record->name) {
        // The filled name is shown at once, and the write-back is awaited only after that. If it
        // fails, the filled record stays in place.
        setCurrentUser(filled);
        if (filled.name) {
            const auto written = co_await writeBackName(*uid, *filled.name, record->profile);
            if (written && sessionCurrent())
                setCurrentUser(written);
        }
        if (!sessionCurrent())
            co_return;
    } else {
        setCurrentUser(record);
    }
    setAuthenticated(true);
    // Gets the record as the server sent it; the name filling does not touch the settings read
    // there.
    bindOnboarding(*record);
}

QCoro::Task<bool> AuthService::completeOnboarding(std::function<QCoro::Task<User>(UserSettings)> save)
{
    const QPointer<AuthService> self(this);
    SessionCollaborators &appState = m_collaborators;
    // The epoch tells after the save whether another sign-in has taken over the shared
    // collaborators.
    const quint64 epoch = appState.signInEpoch();
    const std::optional<QString> uid = m_signedIn.currentFirebaseUserID();

    if (m_currentUser)
        appState.loadOnboardingCompletion(m_currentUser->id);
    // Set before the request, so onboarding counts as done on this machine while the save is still
    // running.
    appState.setHasCompletedOnboarding(true);

    UserSettings settings{.hasCompletedOnboarding = true};
    // The other settings are copied from the current record, so the request does not carry the
    // onboarding flag alone.
    if (m_currentUser && m_currentUser->settings) {
        const UserSettings &current = *m_currentUser->settings;
        settings.theme = current.theme;
        settings.language = current.language;
        settings.notifications = current.notifications;
        settings.animatedBackgrounds = current.animatedBackgrounds;
    }
    if (!save) {
        save = [this, uid](UserSettings toSave) -> QCoro::Task<User> {
            // This throw ends in the catch below, so a missing uid makes the method return false
            // and does not reach the caller.
            if (!uid)
                throw APIError(apierror::NoAuthToken{});
            AuthProfileAPI::UpdateUserSettingsRequest body{std::move(toSave)};
            co_return co_await AuthProfileAPI::updateMe(std::move(body), *uid, m_api);
        };
    }

    std::optional<User> saved;
    try {
        saved = co_await save(settings);
    } catch (...) {
        // Complete on this machine even when the server was not told; a
        // service that went meanwhile took its collaborators with it.
        if (self && appState.signInEpoch() == epoch)
            appState.setHasCompletedOnboarding(true);
        co_return false;
    }
    // The order matters: self is tested before isCurrentUid, which reads members. Two absent uids
    // count as equal, so a caller's own save can succeed without a signed-in uid.
    if (!self || appState.signInEpoch() != epoch || !isCurrentUid(uid))
        co_return false;
    setCurrentUser(saved);
    appState.loadOnboardingCompletion(saved->id);
    // Set to true whatever flag the returned record holds, after switching to the completion state
    // of its id.
    appState.setHasCompletedOnboarding(true);
    co_return true;
}

} // namespace quorell
