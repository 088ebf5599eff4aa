/*
 * Supplies the link dependencies of an app state for tests and records what passes through them.
 * The constructor fills in dependencies.links with callbacks that point back at this object, so it
 * must stay at one address and outlive every state that uses them. Tests then read the recorded
 * lists, or look through stagedItem at what the token store really wrote.
 */
#pragma once

#include "base/json/RawValue.h"
#include "services/appstate/AppState.h"
#include "services/appstate/KeychainStagedWyrleInviteTokenStore.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/FakeUserDefaults.h"

#include <QtCore/QStringList>

#include <memory>

namespace quorell::test {

// What the app state's links, hand-offs and invitations reach: the token
// store over an in-memory secret store, analytics attempts written down as
// lines, and loads that fail until a test sets them. Wires itself into the
// dependencies it is given.
struct AppStateLinkDoubles
{
    FakeSecretStore secrets;
    FakeUserDefaults tokenDefaults;
    // Declared after the two fakes because members are built in declaration order and the store is
    // constructed from both.
    std::shared_ptr<KeychainStagedWyrleInviteTokenStore> tokens =
        std::make_shared<KeychainStagedWyrleInviteTokenStore>(secrets, tokenDefaults);
    // Read anew on each call, so a test can change it after wiring. It is separate from the
    // session bound in the state.
    std::optional<QString> currentUser = QStringLiteral("user-1");
    // "start <entry point>", "commit", "finish <outcome>[ <category>]".
    QStringList attempts;
    QList<FeatureAction> attemptActions;
    QStringList acceptedTokens;
    QList<WyrleInvite> openedInvites;

    explicit AppStateLinkDoubles(AppState::Dependencies &dependencies)
    {
        AppStateLinkDependencies &links = dependencies.links;
        links.stagedInviteTokens = tokens;
        links.currentFirebaseUserID = [this] { return currentUser; };
        links.startFeatureAttempt = [this](FeatureAction action, AnalyticsEntryPoint entryPoint) {
            attemptActions << action;
            attempts << QStringLiteral("start ") + json::rawValue(entryPoint);
            return FeatureAttempt{.id = QStringLiteral("attempt-%1").arg(attempts.size()), .action = action};
        };
        links.commitFeatureAttempt = [this](const FeatureAttempt &) { attempts << QStringLiteral("commit"); };
        links.finishFeatureAttempt = [this](const FeatureAttempt &, FeatureAttemptOutcome outcome,
                                         std::optional<AnalyticsFailureCategory> category) {
            QString line = QStringLiteral("finish ") + json::rawValue(outcome);
            if (category)
                line += u' ' + json::rawValue(*category);
            attempts << line;
        };
        links.acceptInvite = [this](QString token) -> QCoro::Task<WyrleInvite> {
            acceptedTokens << token;
            co_return WyrleInvite{.id = QStringLiteral("invite-1"), .wyrleId = QStringLiteral("w-joined")};
        };
        links.openAcceptedInvite = [this](WyrleInvite invite, AppState &) -> QCoro::Task<void> {
            openedInvites << invite;
            co_return;
        };
    }

    // Reads the secret store directly, bypassing the token store, so a test sees whether an item
    // is really there.
    std::optional<QByteArray> stagedItem() const
    {
        return secrets.secret(KeychainStagedWyrleInviteTokenStore::service,
            KeychainStagedWyrleInviteTokenStore::account);
    }
};

} // namespace quorell::test
