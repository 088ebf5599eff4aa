/*
 * Assembles app roots for tests from fakes and a temporary folder, and can bring one to a
 * signed-in state with its workspace loaded. That takes a fixed order: the backend serves and
 * listens, its address goes into the root's keys, the user signs in, and the workspace is awaited.
 */
#include "tests/app/DemoRoot.h"

#include "platform/info/InfoDictionary.h"
#include "services/account/CurrentAccount.h"
#include "services/auth/AuthService.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/support/Async.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/FakeUserDefaults.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <chrono>

namespace quorell::test {

// The root works inside folder but does not own it, so folder must outlive the root. The secret
// store is handed over; a test that launches twice over the same secrets passes a LastingKeyring
// each time.
std::unique_ptr<AppRoot> makeTestRoot(const QTemporaryDir &folder, QHash<QString, QString> infoKeys,
    std::unique_ptr<SecretStore> secrets)
{
    return std::make_unique<AppRoot>(AppRoot::Platform{
        .info = std::make_unique<FakeInfoDictionary>(std::move(infoKeys)),
        .userDefaults = std::make_unique<FakeUserDefaults>(),
        .secrets = std::move(secrets),
        .folders = AppFolders{.appData = folder.filePath(QStringLiteral("data")),
            .cache = folder.filePath(QStringLiteral("cache")),
            .temporary = folder.filePath(QStringLiteral("tmp")),
            .runtime = folder.filePath(QStringLiteral("runtime"))},
        .terminate = [] { QCoreApplication::exit(0); },
    });
}

QHash<QString, QString> demoKeys(const fake::FakeBackend &backend)
{
    // One backend plays both the identity service and the API. demoAgentRoot calls this after
    // listen(), so that the address is the one being served.
    return {{InfoKey::identityOrigin, backend.baseUrl().toString()}, {InfoKey::identityApiKey, QStringLiteral("demo")},
        {InfoKey::identityProjectId, QStringLiteral("quorell-demo")},
        {InfoKey::quorellApiUrl, backend.baseUrl().toString()}};
}

void signInDemoUser(AppRoot &root)
{
    AuthService &auth = root.auth();
    // Signing in waits until the restoring of an earlier session has ended, so that the two do not
    // overlap. A failed ASSERT leaves this function, while its caller carries on.
    ASSERT_TRUE(pumpUntil([&] { return !auth.isRestoringSession(); }));
    const QJsonObject demoUser =
        fake::fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][0].toObject();
    runTask(auth.signIn(demoUser[QStringLiteral("email")].toString(), demoUser[QStringLiteral("password")].toString()));
    // The account is adopted a moment after the sign-in itself ends.
    ASSERT_TRUE(pumpUntil([&] { return root.currentAccount().session() != nullptr; }));
}

std::unique_ptr<AppRoot> demoAgentRoot(fake::FakeBackend &backend, const QTemporaryDir &folder)
{
    fake::serveDemo(backend, std::chrono::milliseconds(10));
    EXPECT_TRUE(backend.listen());
    auto root = makeTestRoot(folder, demoKeys(backend));
    signInDemoUser(*root);
    // The workspace pointer is tested on each pass because it can still be null before the
    // workspace is set up.
    EXPECT_TRUE(pumpUntil([&] { return root->workspace() && root->workspace()->isWorkspaceReady(); }));
    return root;
}

} // namespace quorell::test
