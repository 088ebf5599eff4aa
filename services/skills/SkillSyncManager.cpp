/*
 * Stores skills as sealed records of the signed-in user and joins the enabled ones into one text.
 * An import works out the title, seals the text through the cipher, checks the user again and
 * hands a SkillWrite to storeSkill, which inserts or updates the record. Reading filters the
 * records by owner and role, then opens the content of those left. Other operations or a change of
 * user can come in at a co_await, so what was read before a wait is copied or checked again.
 */
#include "services/skills/SkillSyncManager.h"

#include "base/async/GuardedAwait.h"
#include "base/text/UUID.h"
#include "base/time/Clock.h"
#include "platform/net/TransportError.h"
#include "services/appstate/AppState.h"
#include "services/auth/AuthService.h"
#include "services/encryption/KeyVerificationStatus.h"
#include "services/learning/LearningPersistenceController.h"
#include "services/learning/LearningRecords.h"
#include "services/skills/SkillTitle.h"

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

// The file name without its last extension; a name that only begins with a
// dot keeps it.
QString skillFileBaseName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

bool isEnabledFor(const AgentSkill &skill, const QString &ownerId, const std::optional<QString> &roleId)
{
    if (!skill.isEnabled || skill.ownerId != ownerId)
        return false;
    return !skill.roleId || (roleId && *skill.roleId == *roleId);
}

} // namespace

SkillSyncManager::Dependencies SkillSyncManager::live(LearningPersistenceController &persistence,
    EncryptionService &encryption, const AppState &appState, const AuthService &auth, net::HTTPTransport &session,
    SkillRepositorySource source, Clock &clock)
{
    // Both lambdas hold references and ask afresh at each call, so a later sign-in or key check is
    // seen. appState and auth must therefore outlive the manager.
    auto isKeyVerified = [&appState] {
        return appState.keyCheck().keyVerificationStatus().caseAs<keyverification::Verified>() != nullptr;
    };
    auto userId = [&auth]() -> std::optional<QString> {
        const std::optional<User> &user = auth.currentUser();
        return user ? std::optional<QString>(user->id) : std::nullopt;
    };
    return Dependencies{
        .persistence = persistence,
        .cipher = std::make_unique<EncryptionServiceSkillCipher>(encryption, std::move(isKeyVerified)),
        .userIdProvider = std::move(userId),
        .session = session,
        .source = std::move(source),
        .clock = clock,
    };
}

SkillSyncManager::SkillSyncManager(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
}

std::optional<QString> SkillSyncManager::signedInOwner(const std::optional<QString> &expectedOwnerId) const
{
    std::optional<QString> signedIn = m_dependencies.userIdProvider();
    // Being signed out also compares unequal to an expected id, so it throws too. Without an
    // expected owner the result may be empty, and the caller has to test it.
    if (expectedOwnerId && signedIn != expectedOwnerId)
        throw net::TransportError(net::TransportError::Code::userAuthenticationRequired);
    return signedIn;
}

QCoro::Task<bool> SkillSyncManager::storeSkill(SkillWrite skill)
{
    const QDateTime now = m_dependencies.clock.now();
    // The search runs inside the change, on the records the store passes in, not before the wait.
    // A record of the same pair added in the meantime is then updated instead of duplicated. The
    // closure owns its skill and time, so it depends on nothing in this frame.
    std::function<void(LearningRecords &)> change = [skill = std::move(skill), now](LearningRecords &records) {
        QList<AgentSkill> &skills = records.agentSkills;
        auto existing = std::find_if(skills.begin(), skills.end(), [&skill](const AgentSkill &stored) {
            return stored.sourceURI == skill.sourceURI && stored.ownerId == skill.ownerId;
        });
        if (existing == skills.end()) {
            AgentSkill added;
            added.id = text::newUuid(text::LetterCase::upper);
            added.isEnabled = skill.isEnabledWhenNew;
            added.sourceURI = skill.sourceURI;
            added.ownerId = skill.ownerId;
            skills.append(std::move(added));
            // append may reallocate the list and invalidate the iterator, so it is taken anew.
            existing = std::prev(skills.end());
        }
        existing->title = skill.title;
        existing->content = skill.sealedContent;
        // Unlike isEnabled, roleId follows the latest import: one without a role makes a bound
        // skill available to every agent.
        existing->roleId = skill.roleId;
        existing->lastSynced = now;
    };
    LearningPersistenceController &persistence = m_dependencies.persistence;
    co_return co_await persistence.save(std::move(change));
}

QCoro::Task<void> SkillSyncManager::importSkillFile(QString text, QUrl fileURL)
{
    const QString sourceURI = fileURL.toString(QUrl::FullyEncoded);
    const std::optional<QString> owner = m_dependencies.userIdProvider();
    if (!owner)
        co_return;
    const QUrl source(sourceURI, QUrl::StrictMode);
    // For the path "/skills/review/SKILL.md", dropping the file name and the trailing slash leaves
    // "/skills/review", so folderName is "review" and baseName is "SKILL".
    const QString folderName =
        source.isValid() ? source.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash).fileName() : QString();
    const QString baseName = source.isValid() ? skillFileBaseName(source.fileName()) : sourceURI;

    SkillWrite skill;
    skill.sourceURI = sourceURI;
    skill.ownerId = *owner;
    // Has to come before the seal call, which moves text away.
    skill.title = skillTitle(text, sourceURI, folderName, baseName);
    // A failure has nothing to report: the file is simply not stored.
    Settled<QString> sealed = co_await guarded(this, settled(m_dependencies.cipher->seal(std::move(text))));
    // The key it was sealed under must still be the owner's.
    if (sealed.failure || m_dependencies.userIdProvider() != owner)
        co_return;
    skill.sealedContent = std::move(*sealed.value);
    // An exception from the store ends here and the bool result is dropped, so the caller cannot
    // tell whether the file was stored.
    try {
        co_await storeSkill(std::move(skill));
    } catch (...) {
    }
}

QCoro::Task<QString> SkillSyncManager::enabledSkills(std::optional<QString> roleId)
{
    const std::optional<QString> owner = m_dependencies.userIdProvider();
    if (!owner)
        co_return QString();
    // A copy, so removeIf leaves the store's own list alone and the loop below stays valid if
    // records change while a content is being opened.
    QList<AgentSkill> skills = m_dependencies.persistence.records().agentSkills;
    skills.removeIf([&](const AgentSkill &skill) { return !isEnabledFor(skill, *owner, roleId); });

    QString result;
    for (const AgentSkill &skill : skills) {
        // Sealed under another key, or stored unsealed: shown as stored.
        const QString content =
            (co_await guarded(this, settled(m_dependencies.cipher->open(skill.content)))).value.value_or(skill.content);
        result += QStringLiteral("\n## Skill: ") + skill.title + u'\n' + content;
    }
    co_return result;
}

} // namespace quorell
