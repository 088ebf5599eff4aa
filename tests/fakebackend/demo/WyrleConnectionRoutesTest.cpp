#include "tests/fakebackend/DemoBackendFixture.h"

#include <gtest/gtest.h>

namespace quorell::fake {
namespace {

const QString personal = QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
const QString studio = QStringLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
const QString demoAI = QStringLiteral("e7f8a9b0-0001-4c00-8000-000000000001");
const QString workOpenAI = QStringLiteral("e7f8a9b0-0002-4c00-8000-000000000002");

class WyrleConnectionRoutesTest : public DemoBackendFixture
{
protected:
    // Where the account list says the connection is used, from a list
    // endpoint: the accounts or the workspace bootstrap.
    QJsonArray usedIn(const QString &accountId, const QString &path, const QString &key = QString())
    {
        const net::HTTPResponse listed = call("GET", path);
        EXPECT_EQ(listed.status, 200) << path.toStdString();
        const QJsonDocument body = QJsonDocument::fromJson(listed.body);
        const QJsonArray accounts = key.isEmpty() ? body.array() : body[key].toArray();
        for (const QJsonValue &account : accounts) {
            if (account[QStringLiteral("id")].toString() == accountId)
                return account[QStringLiteral("used_in")].toArray();
        }
        ADD_FAILURE() << accountId.toStdString() << " not listed";
        return {};
    }
    QJsonArray listedUsedIn(const QString &accountId)
    {
        return usedIn(accountId, QStringLiteral("/api/v1/provider-accounts"));
    }
};

// The accounts say where each connection is used as the wyrles' connections
// have it: on where an agent runs on it, or where the user turned it on.
TEST_F(WyrleConnectionRoutesTest, TheAccountsListTheWyrlesTheirConnectionIsOnIn)
{
    serveSignedIn();
    EXPECT_EQ(listedUsedIn(demoAI), (QJsonArray{personal, studio})) << "Ombry and the Editor run on it";
    EXPECT_EQ(listedUsedIn(workOpenAI), QJsonArray());
    EXPECT_EQ(usedIn(demoAI, QStringLiteral("/api/v1/auth/workspace-bootstrap"), QStringLiteral("provider_accounts")),
        (QJsonArray{personal, studio}));

    ASSERT_EQ(call("PUT", QStringLiteral("/api/v1/wyrles/%1/provider-accounts/%2").arg(personal, workOpenAI)).status,
        204);
    ASSERT_EQ(call("DELETE", QStringLiteral("/api/v1/wyrles/%1/provider-accounts/%2").arg(studio, demoAI)).status, 204);
    EXPECT_EQ(listedUsedIn(workOpenAI), QJsonArray{personal});
    EXPECT_EQ(listedUsedIn(demoAI), QJsonArray{personal});

    // The wyrle's own list agrees.
    const net::HTTPResponse connections =
        call("GET", QStringLiteral("/api/v1/wyrles/%1/provider-accounts").arg(studio));
    ASSERT_EQ(connections.status, 200);
    for (const QJsonValue &account : QJsonDocument::fromJson(connections.body)[QStringLiteral("accounts")].toArray()) {
        if (account[QStringLiteral("id")].toString() == demoAI)
            EXPECT_FALSE(account[QStringLiteral("on")].toBool()) << "turned off in the Studio";
    }
}

} // namespace
} // namespace quorell::fake
