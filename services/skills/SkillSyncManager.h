#pragma once

#include "base/async/Cancellation.h"
#include "services/skills/SkillContentCipher.h"
#include "services/skills/SkillRepositorySource.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AppState;
class AuthService;
class Clock;
class EncryptionService;
class LearningPersistenceController;
namespace net {
class HTTPTransport;
}

// The one place that writes and reads agent skills: Markdown instructions the
// user collects, kept as AgentSkill records of the learning store, owned by
// the signed-in user, bound to one agent or to all, with their text sealed.
// A skill is the pair (sourceURI, ownerId): importing a file again updates
// its record and keeps its id and whether it is enabled.
//
// Operations may interleave at their waits; the store writes one change at
// a time. Main thread only.
class SkillSyncManager final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        LearningPersistenceController &persistence;
        std::unique_ptr<SkillContentCipher> cipher;
        // The signed-in user's id, none when signed out.
        std::function<std::optional<QString>()> userIdProvider;
        // Repository listings and files: requests without credentials or
        // headers of ours, redirects kept to the same origin.
        net::HTTPTransport &session;
        SkillRepositorySource source;
        // Stamps each import.
        Clock &clock;
    };

    // The manager of the signed-in user: the session's user, skills sealed
    // under the account key once the app state has it verified, from the
    // real code host.
    static Dependencies live(LearningPersistenceController &persistence, EncryptionService &encryption,
        const AppState &appState, const AuthService &auth, net::HTTPTransport &session, SkillRepositorySource source,
        Clock &clock);

    explicit SkillSyncManager(Dependencies dependencies, QObject *parent = nullptr);

    // Imports every Markdown file (a name ending exactly in ".md") of the
    // repository folder a pasted address names, one after another, enabled and
    // bound to roleId (none: every agent); returns how many were stored. A file
    // that does not answer 200, is not UTF-8, is too long, cannot be sealed or
    // stored is skipped; so is each file while nobody is signed in without an
    // expected owner. Fails with net::TransportError: badURL (no contents
    // address), badServerResponse (the listing answered another status),
    // cannotParseResponse (the listing is not an array of objects, or too
    // long), userAuthenticationRequired (expectedOwnerId is not the signed-in
    // user, found before anything is stored), or the transport's own failure
    // of the listing or of any file. Skills stored before a failure stay.
    QCoro::Task<int> importRepositorySkills(QString repositoryURL, std::optional<QString> roleId,
        std::optional<QString> expectedOwnerId, CancellationToken token = {});

    // Stores one skill file the user chose, disabled and for every agent;
    // nothing when nobody is signed in or it cannot be sealed. Never fails.
    QCoro::Task<void> importSkillFile(QString text, QUrl fileURL);

    // The signed-in user's enabled skills for an agent (those bound to it and
    // those for every agent; without a role, only the latter), in store
    // order, each as "\n## Skill: " + title + "\n" + its opened text (the
    // stored text when it does not open). "" when there are none. Never fails.
    QCoro::Task<QString> enabledSkills(std::optional<QString> roleId);

private:
    struct SkillWrite
    {
        QString sourceURI;
        QString ownerId;
        QString title;
        QString sealedContent;
        std::optional<QString> roleId;
        bool isEnabledWhenNew = false;
    };

    // The user to store a skill for. With an expected owner, that user
    // signed in, or userAuthenticationRequired; without, whoever is signed
    // in, if anyone.
    std::optional<QString> signedInOwner(const std::optional<QString> &expectedOwnerId) const;
    // Inserts or updates the record of (sourceURI, ownerId); whether the
    // store took it.
    QCoro::Task<bool> storeSkill(SkillWrite skill);

    Dependencies m_dependencies;
};

} // namespace quorell
