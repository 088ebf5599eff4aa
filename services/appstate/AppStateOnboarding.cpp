#include "services/appstate/AppState.h"

#include "base/text/Whitespace.h"
#include "platform/defaults/UserDefaults.h"

namespace quorell {

namespace {

const QString legacyOnboardingKey = QStringLiteral("quorell_has_completed_onboarding");

QString onboardingKey(const QString &userId)
{
    return legacyOnboardingKey + u'.' + userId;
}

} // namespace

void AppState::loadOnboardingCompletion(const QString &userId)
{
    const std::optional<QString> trimmed = text::trimmedNonEmpty(userId);
    if (!trimmed)
        return;
    if (m_onboardingPersistenceUserId) {
        if (*m_onboardingPersistenceUserId == *trimmed)
            return;
        // Still bound to the old user, so false is stored for them too.
        setHasCompletedOnboarding(false);
    }
    m_onboardingPersistenceUserId = *trimmed;
    m_dependencies.defaults.remove(legacyOnboardingKey);
    if (m_dependencies.defaults.boolean(onboardingKey(*trimmed)).value_or(false))
        setHasCompletedOnboarding(true);
}

void AppState::setHasCompletedOnboarding(bool completed)
{
    // The profile and each workspace snapshot write the flag again; only a
    // change is told, since observers start work at each notice.
    m_notifier.assign(m_hasCompletedOnboarding, completed, Field::hasCompletedOnboarding);
    // Stored at every write: the user bound since may not have it yet.
    if (m_onboardingPersistenceUserId)
        m_dependencies.defaults.setBoolean(onboardingKey(*m_onboardingPersistenceUserId), completed);
}

void AppState::clearOnboardingCompletion()
{
    if (m_onboardingPersistenceUserId)
        m_dependencies.defaults.setBoolean(onboardingKey(*m_onboardingPersistenceUserId), false);
    m_dependencies.defaults.remove(legacyOnboardingKey);
    // Unbound first, so the flag below is no one's to store.
    m_onboardingPersistenceUserId.reset();
    setHasCompletedOnboarding(false);
}

} // namespace quorell
