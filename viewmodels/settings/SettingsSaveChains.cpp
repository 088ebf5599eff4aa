#include "viewmodels/settings/SettingsSaveChains.h"

#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/auth/SignedInAccount.h"
#include "viewmodels/settings/SettingsLog.h"

namespace quorell {

SettingsSaveChains::SettingsSaveChains(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
}

SettingsSaveChains::~SettingsSaveChains()
{
    m_requests.cancel();
}

std::optional<QString> SettingsSaveChains::signedInUser() const
{
    return m_deps.signedIn.currentFirebaseUserID();
}

bool SettingsSaveChains::isRunning(const QString &uid) const
{
    return m_savesInFlight.contains(uid);
}

QCoro::Task<std::optional<User>> SettingsSaveChains::save(QString uid, Save save)
{
    if (m_savesInFlight.contains(uid)) {
        m_pendingSaves.insert(uid, std::move(save));
        return []() -> QCoro::Task<std::optional<User>> { co_return std::nullopt; }();
    }
    m_savesInFlight.insert(uid);
    return run(std::move(uid), std::move(save));
}

QCoro::Task<std::optional<User>> SettingsSaveChains::run(QString uid, Save first)
{
    const std::weak_ptr<const bool> alive = m_lifetime;
    Save step = std::move(first);
    std::optional<User> result;
    while (true) {
        // Made before the co_await: made inside it, in this loop, GCC 12 takes
        // the next pass's copy of alive from the stack of the call that
        // suspended, garbage once the chain resumes.
        QCoro::Task<Settled<User>> sending =
            guarded(alive, settled([&] { return m_deps.send(uid, step.values, m_requests.token()); }));
        const Settled<User> sent = co_await std::move(sending);
        if (signedInUser() != uid) {
            // Another account is signed in now: what this account asked for
            // is neither applied nor sent.
            m_pendingSaves.remove(uid);
            result.reset();
            break;
        }
        result = sent.value;
        if (sent.failure) {
            qCInfo(lcSettings).noquote() << QStringLiteral("❌ Failed to save settings: ")
                    + readError(
                        sent.failure, [](const Error &e) { return e.typeName(); }, QStringLiteral("Error"));
        }
        if (step.settle)
            step.settle(sent.failure);
        const auto pending = m_pendingSaves.constFind(uid);
        if (pending == m_pendingSaves.cend()) {
            if (sent.failure)
                m_deps.announcer.announce(QStringLiteral("Couldn't save your notification settings. Try again."));
            break;
        }
        step = *pending;
        m_pendingSaves.erase(pending);
    }
    m_savesInFlight.remove(uid);
    co_return result;
}

} // namespace quorell
