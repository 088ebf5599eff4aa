/*
 * Drives the add-server form from typed fields to the POST body and on through the phases of the
 * Add action. Each test builds a manager and a model over the fixture's client, tells the fake
 * backend how to answer, presses add and pumps events until the phase leaves working. An outcome
 * then stays up until the fixture's clock is moved by two seconds, which is why tests that add
 * more than once advance the clock in between. A created server reaches the test in two ways:
 * through the onAdded callback, which fills a list in the fixture, and through the model's added
 * signal.
 */
#include "viewmodels/mcp/AddMCPServerFormModel.h"

#include "models/workspace/MCPServer.h"
#include "services/mcpservers/MCPServerManager.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonDocument>

#include <memory>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

const QByteArray kAddMCPServerPath = QByteArrayLiteral("/api/v1/mcp-servers");

// The name and address match what the tests type, but the id and the pending status come from the
// server alone, so "srv-1" in the added list proves that the reply was read.
QJsonObject addMCPServerReply()
{
    return QJsonObject{{QStringLiteral("id"), QStringLiteral("srv-1")},
        {QStringLiteral("name"), QStringLiteral("Zapier")},
        {QStringLiteral("server_url"), QStringLiteral("https://mcp.zapier.example")},
        {QStringLiteral("transport"), QStringLiteral("streamable_http")},
        {QStringLiteral("auth_type"), QStringLiteral("none")}, {QStringLiteral("status"), QStringLiteral("pending")}};
}

// The model over the real client against the fake backend; onAdded records.
class AddMCPServerFormModelTest : public APIClientFixture
{
protected:
    // Three seconds outlast the two-second hold of an outcome. The first pump lets woken tasks
    // finish while the model is still held here, the second runs what dropping it leaves queued. A
    // test that has already reset the model can pass through here too.
    void TearDown() override
    {
        // Let every held phase run out so that no task outlives the test.
        clock.advance(std::chrono::seconds(3));
        pumpEvents();
        model.reset();
        pumpEvents();
    }

    // The callback captures the fixture, not the model, so it can still record a server after the
    // fixture has let go of the model.
    AddMCPServerFormModel &make()
    {
        servers = std::make_unique<MCPServerManager>(*client);
        model = AddMCPServerFormModel::make({.servers = *servers, .clock = clock},
            [this](const MCPServer &server) { added.append(server.id); });
        return *model;
    }

    void fill(const QString &name, const QString &url)
    {
        model->setName(name);
        model->setServerUrl(url);
    }

    // The phase has to be working as soon as add returns, before an event is pumped. The wait ends
    // on success and failure alike, so callers check for themselves which one they got.
    void addAndSettle()
    {
        model->add();
        EXPECT_EQ(model->addPhase(), ActionPhase::working);
        EXPECT_TRUE(pumpUntil([&] { return model->addPhase() != ActionPhase::working; }));
    }

    // Needs at least one recorded request, since last() has no answer for an empty list. A body
    // that isn't a JSON object comes back as an empty object.
    QJsonObject sentBody() const { return QJsonDocument::fromJson(backend.requests().last().body).object(); }

    // Declared before the model built on it, so the model is destroyed first.
    std::unique_ptr<MCPServerManager> servers;
    std::shared_ptr<AddMCPServerFormModel> model;
    QStringList added;
};

TEST_F(AddMCPServerFormModelTest, AddIsAllowedOnlyForANameAUsableAddressAndATokenWhenOneIsAsked)
{
    struct Case
    {
        const char *name;
        const char *url;
        const char *authType;
        const char *token;
        bool allowed;
        // Speaks about the address alone: a missing name or token blocks Add without setting it.
        std::optional<QString> problem;
    };
    const QString notWeb = QStringLiteral("Enter the server's web address, starting with https://.");
    const QString needsTLS = QStringLiteral("A server that signs in with a token or key needs an https:// address.");
    const Case cases[] = {
        {"", "", "none", "", false, std::nullopt},
        {" \t", "https://a.example", "none", "", false, std::nullopt},
        {"Files", "  ", "none", "", false, std::nullopt},
        {"Files", "https://a.example/mcp", "none", "", true, std::nullopt},
        {"Files", "http://localhost:8080/mcp", "none", "", true, std::nullopt},
        {"Files", "https://a.example", "bearer", " ", false, std::nullopt},
        {"Files", "https://a.example", "api_key", "k", true, std::nullopt},
        {"Files", "http://a.example", "bearer", "t", false, needsTLS},
        {"Files", "ftp://a.example", "none", "", false, notWeb},
        {"Files", "a.example/mcp", "none", "", false, notWeb},
        {"Files", "https://", "none", "", false, notWeb},
        {"Files", "javascript:alert(1)", "none", "", false, notWeb},
    };
    make();
    // One model serves all rows. Each row sets all four fields, so nothing carries over from the
    // row before.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " | " + c.url + " | " + c.authType);
        fill(QString::fromUtf8(c.name), QString::fromUtf8(c.url));
        model->setAuthType(QString::fromUtf8(c.authType));
        model->setAuthToken(QString::fromUtf8(c.token));
        EXPECT_EQ(model->canAdd(), c.allowed);
        EXPECT_EQ(model->addressProblem(), c.problem);
    }
}

TEST_F(AddMCPServerFormModelTest, TheBodyHoldsTrimmedTextsAndATokenOnlyWhenSigningIn)
{
    backend.on("POST", kAddMCPServerPath).always(fake::Reply::json(addMCPServerReply(), 201));
    make();
    fill(QStringLiteral(" \tZapier  "), QStringLiteral("  https://mcp.zapier.example\t"));
    // A token typed for a bearer sign-in and left behind by "None" is not sent.
    model->setAuthType(QStringLiteral("bearer"));
    model->setAuthToken(QStringLiteral("s3cret"));
    model->setAuthType(QStringLiteral("none"));
    addAndSettle();
    const QJsonObject onlyAddress{{QStringLiteral("name"), QStringLiteral("Zapier")},
        {QStringLiteral("server_url"), QStringLiteral("https://mcp.zapier.example")},
        {QStringLiteral("transport"), QStringLiteral("streamable_http")},
        {QStringLiteral("auth_type"), QStringLiteral("none")}};
    // Comparing the whole object also proves that there is no auth_token key, not even an empty
    // one.
    EXPECT_EQ(sentBody(), onlyAddress);
    // This header carries the client's own sign-in and not the token typed into the form.
    EXPECT_EQ(backend.requests().last().header("Authorization"), QByteArrayLiteral("Bearer id-token-1"));
    EXPECT_TRUE(backend.requests().last().header("X-Wyrle-Key").isEmpty());
    // The token is left out of the body but stays in the field, so switching the sign-in type back
    // doesn't lose it.
    EXPECT_EQ(model->authToken(), QStringLiteral("s3cret"));

    // The second add has to start from idle, so the first outcome's two seconds must pass.
    clock.advance(std::chrono::seconds(2));
    EXPECT_TRUE(pumpUntil([&] { return model->addPhase() == ActionPhase::idle; }));
    model->setAuthType(QStringLiteral("api_key"));
    model->setTransport(QStringLiteral("sse"));
    model->setAuthToken(QStringLiteral(" key-1\t"));
    addAndSettle();
    EXPECT_EQ(sentBody().value(QStringLiteral("auth_token")).toString(), QStringLiteral("key-1"));
    EXPECT_EQ(sentBody().value(QStringLiteral("transport")).toString(), QStringLiteral("sse"));
    EXPECT_EQ(sentBody().value(QStringLiteral("auth_type")).toString(), QStringLiteral("api_key"));
}

TEST_F(AddMCPServerFormModelTest, ARefusalSaysWhyWhileOnlyANameTakenConflictQuotesTheName)
{
    const QJsonObject nameTaken{
        {QStringLiteral("detail"), QJsonObject{{QStringLiteral("error"), QStringLiteral("mcp_server_name_taken")}}}};
    const QString general = QStringLiteral("The server couldn't be added. Check the address and sign-in.");
    struct Case
    {
        fake::Reply reply;
        QString failure;
    };
    // The name is quoted for status 409 together with the code mcp_server_name_taken; either one
    // without the other gives the general sentence. A 201 whose body can't be read as a server,
    // here with a numeric id and no other field, is a failure as well.
    const Case cases[] = {
        {fake::Reply::json(nameTaken, 409),
            QStringLiteral("You already have a server called \u201CZapier\u201D. Choose another name.")},
        {fake::Reply::json(
             QJsonObject{{QStringLiteral("detail"), QJsonObject{{QStringLiteral("error"), QStringLiteral("other")}}}},
             409),
            general},
        {fake::Reply::json(nameTaken, 400), general},
        {fake::Reply::json(nameTaken, 500), general},
        {fake::Reply::json(QJsonObject{{QStringLiteral("id"), 1}}, 201), general},
        {fake::Reply::empty(401), general},
    };
    make();
    // The padding shows two things at once: the sentence quotes the trimmed "Zapier", while the
    // field keeps the text as typed.
    fill(QStringLiteral("  Zapier "), QStringLiteral("https://mcp.zapier.example"));
    for (const Case &c : cases) {
        backend.on("POST", kAddMCPServerPath).once(c.reply);
        addAndSettle();
        EXPECT_EQ(model->addPhase(), ActionPhase::failed);
        EXPECT_EQ(model->failure(), c.failure);
        // Held for two seconds, with Add disabled; the fields stay.
        EXPECT_FALSE(model->canAdd());
        clock.advance(std::chrono::seconds(2));
        EXPECT_TRUE(pumpUntil([&] { return model->addPhase() == ActionPhase::idle; }));
        EXPECT_TRUE(model->canAdd());
        EXPECT_EQ(model->name(), QStringLiteral("  Zapier "));
    }
    EXPECT_TRUE(added.isEmpty());

    // The next press clears the failure before it sends.
    const std::shared_ptr<fake::Gate> held = backend.on("POST", kAddMCPServerPath).hold();
    model->add();
    EXPECT_EQ(model->failure(), std::nullopt);
    // The answer is released only once the request is waiting at the gate.
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    held->release(fake::Reply::json(addMCPServerReply(), 201));
    EXPECT_TRUE(pumpUntil([&] { return model->addPhase() == ActionPhase::succeeded; }));
}

TEST_F(AddMCPServerFormModelTest, AServerMadeAfterTheFormWentStillReachesOnAdded)
{
    const std::shared_ptr<fake::Gate> held = backend.on("POST", kAddMCPServerPath).hold();
    make();
    int closes = 0;
    // The lambda refers to a local counter, so the model must be gone before the test returns; the
    // last wait sees to that.
    QObject::connect(model.get(), &AddMCPServerFormModel::added, [&closes] { ++closes; });
    fill(QStringLiteral("Zapier"), QStringLiteral("https://mcp.zapier.example"));
    model->add();
    // The form was cancelled: only the task holds the model now.
    const std::weak_ptr<AddMCPServerFormModel> left = model;
    model.reset();
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    EXPECT_FALSE(left.expired());
    held->release(fake::Reply::json(addMCPServerReply(), 201));
    ASSERT_TRUE(pumpUntil([&] { return !added.isEmpty(); }));
    EXPECT_EQ(added, QStringList{QStringLiteral("srv-1")});
    EXPECT_EQ(closes, 1);
    // After the success the task still holds the model for the two-second display, then releases
    // it.
    clock.advance(std::chrono::seconds(2));
    EXPECT_TRUE(pumpUntil([&] { return left.expired(); }));
}

} // namespace
} // namespace quorell::test
