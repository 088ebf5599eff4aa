/*
 * Supplies an AgentModelChoices whose every dependency is answered by the test, plus small
 * builders for the values it reads. Each dependency forwards to a DeferredCalls queue that records
 * the arguments as one string and hands back the waiting call. The session and the wyrle names are
 * looked up at the moment of the call, so a test can change them while a read is under way. A test
 * that leaves calls waiting ends them with failEverythingWaiting().
 */
#pragma once

// Model choices over controllable fetches: each call waits until the test
// answers it, in any order, unless autoReply answers at once.

#include "api/client/APIError.h"
#include "models/workspace/WyrleProviderAccounts.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "viewmodels/agents/AgentModelChoices.h"

#include <QtCore/QHash>

#include <exception>
#include <memory>
#include <optional>

namespace quorell::test {

inline ProviderAccount choicesAccount(const char *id, const char *provider, const char *displayName,
    std::optional<QString> defaultModel = std::nullopt)
{
    ProviderAccount account;
    account.id = u8(id);
    account.provider = u8(provider);
    account.displayName = u8(displayName);
    account.defaultModel = std::move(defaultModel);
    return account;
}

inline ModelMetadata choicesModel(const char *id, std::optional<QString> name = std::nullopt, bool hidden = false)
{
    ModelMetadata model;
    model.id = u8(id);
    model.name = std::move(name);
    // The flag stays unset for a visible model rather than false, so the readers also meet
    // metadata that says nothing about hiding.
    if (hidden)
        model.pickerHidden = true;
    return model;
}

// "complete" has three states that the choices treat differently: true, false, and absent for a
// catalogue that carries no mark.
inline ProviderInitializationStatus choicesStatus(const char *accountId, QList<ModelMetadata> models,
    std::optional<bool> complete, std::optional<QString> recommended = std::nullopt)
{
    ProviderInitializationStatus status;
    status.providerAccountId = u8(accountId);
    status.modelMetadata = std::move(models);
    status.modelCatalogComplete = complete;
    status.recommendedModel = std::move(recommended);
    return status;
}

// Entries for "off" keep the default of their on flag. The ids are not checked against any
// account, so a test can name one that does not exist.
inline WyrleProviderAccounts choicesOnHere(const QStringList &on, const QStringList &off = {})
{
    WyrleProviderAccounts here;
    for (const QString &id : on) {
        WyrleProviderAccount entry;
        entry.id = id;
        entry.on = true;
        here.accounts.append(entry);
    }
    for (const QString &id : off) {
        WyrleProviderAccount entry;
        entry.id = id;
        here.accounts.append(entry);
    }
    return here;
}

inline std::exception_ptr choicesHttpError(int status)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::nullopt}));
}

// This is no gtest fixture by itself: a test class derives from it and from testing::Test, and
// calls failEverythingWaiting() in its teardown. The dependencies capture this, so the object has
// to stay where it was built.
class AgentModelChoicesFixture
{
public:
    using SessionIdentity = AgentModelChoices::SessionIdentity;

    AgentModelChoicesFixture()
        : choices(std::make_unique<AgentModelChoices>(dependencies()))
    {
    }

    // Can be called again to build a second AgentModelChoices over the same queues, session and
    // names.
    AgentModelChoices::Dependencies dependencies()
    {
        return {
            .currentSession = [this] { return session; },
            .listAccounts = [this](CancellationToken token) { return accountLists.take({}, std::move(token)); },
            .fetchWyrleAccounts =
                [this](QString wyrleId, CancellationToken token) {
                    return wyrleAccounts.take(std::move(wyrleId), std::move(token));
                },
            .wyrleName = [this](const QString &wyrleId) -> std::optional<QString> {
                // An unknown wyrle gives no name, and the choices then fall back to "this wyrle".
                const auto found = wyrleNames.constFind(wyrleId);
                return found != wyrleNames.constEnd() ? std::optional<QString>(*found) : std::nullopt;
            },
            .refreshCatalog =
                [this](QString accountId, AgentModelChoices::ModelRead read) {
                    // The read is kept so that a test can ask its isCurrent() later, while the
                    // call still waits. The recorded argument joins account and user, as in "a1 as
                    // uid-1".
                    reads.append(read);
                    return refreshes.take(accountId + u8(" as ") + read.expectedUserId, read.token);
                },
            .initializationStatus =
                [this](QString accountId, AgentModelChoices::ModelRead read) {
                    reads.append(read);
                    return statuses.take(accountId + u8(" as ") + read.expectedUserId, read.token);
                },
            .readClaudeTools = [this](QString wyrleId,
                                   QString accountId) { return claudeTools.take(wyrleId + u8("/") + accountId, {}); },
            .turnOn = [this](QString wyrleId,
                          QString accountId) { return turnOns.take(wyrleId + u8("/") + accountId, {}); },
        };
    }

    // Every call still waiting fails, so no coroutine outlives the test.
    void failEverythingWaiting()
    {
        const std::exception_ptr gone = choicesHttpError(503);
        accountLists.failWaiting(gone);
        wyrleAccounts.failWaiting(gone);
        refreshes.failWaiting(gone);
        statuses.failWaiting(gone);
        claudeTools.failWaiting(gone);
        turnOns.failWaiting(gone);
    }

    // Both parts identify the session: a change of the user or of the generation alone makes it
    // another one.
    std::optional<SessionIdentity> session = SessionIdentity{.firebaseUserID = u8("uid-1"), .sessionGeneration = 1};
    QHash<QString, QString> wyrleNames{{u8("w1"), u8("Studio")}};
    DeferredCalls<QList<ProviderAccount>> accountLists;
    DeferredCalls<WyrleProviderAccounts> wyrleAccounts;
    DeferredCalls<void> refreshes;
    DeferredCalls<ProviderInitializationStatus> statuses;
    DeferredCalls<ClaudeToolsAllowance> claudeTools;
    DeferredCalls<void> turnOns;
    QList<AgentModelChoices::ModelRead> reads;
    // Declared last on purpose: it is built after the queues and the session its dependencies use,
    // and destroyed before them.
    std::unique_ptr<AgentModelChoices> choices;
};

} // namespace quorell::test
