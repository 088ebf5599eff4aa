/*
 * Exercises the list page's test and remove actions against a fake backend that serves one server,
 * "s1". Every test starts with that list already loaded, because the setup shows the page and
 * waits for the first load. An action then moves through working to a result that is kept per
 * server id and falls back to idle once the clock has moved two seconds. Counting the recorded GET
 * requests tells whether an action reloaded the list, with the setup's load as the first.
 */
#include "viewmodels/mcp/MCPServerListModel.h"

#include "models/workspace/MCPServer.h"
#include "services/mcpservers/MCPServerManager.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/Gate.h"
#include "viewmodels/mcpservers/MCPServerManagementViewModel.h"

#include <QtCore/QJsonArray>

#include <memory>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

QJsonObject mcpListServer(const char *id)
{
    return QJsonObject{{QStringLiteral("id"), QString::fromUtf8(id)}, {QStringLiteral("name"), QStringLiteral("Files")},
        {QStringLiteral("server_url"), QStringLiteral("https://files.example")},
        {QStringLiteral("transport"), QStringLiteral("sse")}, {QStringLiteral("auth_type"), QStringLiteral("none")},
        {QStringLiteral("status"), QStringLiteral("connected")}};
}

class MCPServerListModelTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        // Every load gets this same list, so a server that was removed reappears after the next
        // load.
        backend.on("GET", "/api/v1/mcp-servers").always(fake::Reply::json(QJsonArray{mcpListServer("s1")}));
        servers = std::make_unique<MCPServerManager>(*client);
        model = MCPServerListModel::make({.servers = *servers, .clock = clock});
        model->shown();
        // A fatal failure here keeps the test body from running on an empty list.
        ASSERT_TRUE(pumpUntil([this] { return !model->servers().isLoading(); }));
    }

    void TearDown() override
    {
        clock.advance(std::chrono::seconds(3));
        pumpEvents();
        model.reset();
        pumpEvents();
    }

    // With an empty list this is a default server with an empty id rather than a crash, so tests
    // wait for a loaded list before they call it.
    MCPServer server() const { return model->servers().servers().value(0); }

    std::unique_ptr<MCPServerManager> servers;
    std::shared_ptr<MCPServerListModel> model;
};

TEST_F(MCPServerListModelTest, ATestShowsItsResultForTwoSecondsAndTakesNoSecondPressMeanwhile)
{
    const std::shared_ptr<fake::Gate> test = backend.on("POST", "/api/v1/mcp-servers/s1/test").hold();
    model->test(server());
    EXPECT_EQ(model->testPhase(QStringLiteral("s1")), ActionPhase::working);
    // Pressed while the first test is still held at the gate. It must send nothing, which the
    // request count of one confirms below.
    model->test(server());
    ASSERT_TRUE(pumpUntil([&] { return test->hasArrived(); }));
    test->release(fake::Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("error")}}));
    ASSERT_TRUE(pumpUntil([&] { return model->testPhase(QStringLiteral("s1")) == ActionPhase::failed; }));
    EXPECT_EQ(backend.requests("POST", "/api/v1/mcp-servers/s1/test").size(), 1);
    // The call itself succeeded and reported "error", so the row shows failed and the page has no
    // sentence to show.
    EXPECT_EQ(model->servers().errorMessage(), std::nullopt);
    // Checks both sides of the limit: at 1999 ms the result still stands, and one more millisecond
    // makes 2000 and ends it.
    clock.advance(std::chrono::milliseconds(1999));
    pumpEvents();
    EXPECT_EQ(model->testPhase(QStringLiteral("s1")), ActionPhase::failed);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(pumpUntil([&] { return model->testPhase(QStringLiteral("s1")) == ActionPhase::idle; }));
}

TEST_F(MCPServerListModelTest, ARemovalPopsAShownPageAndReloadsWhenThePageWent)
{
    backend.on("DELETE", "/api/v1/mcp-servers/s1").always(fake::Reply::empty(204));
    int pops = 0;
    // The callback's result says whether a page was there to pop. True means the list drops the
    // row without a reload; false makes the model load the list again.
    model->remove(server(), [&pops] {
        ++pops;
        return true;
    });
    ASSERT_TRUE(pumpUntil([&] { return pops == 1; }));
    const qsizetype loads = backend.requests("GET", "/api/v1/mcp-servers").size();
    EXPECT_TRUE(model->servers().servers().isEmpty());
    EXPECT_EQ(loads, 1);

    // Loads a second time to bring "s1" back, since the next removal needs a row to work on.
    model->shown();
    ASSERT_TRUE(pumpUntil([&] { return !model->servers().servers().isEmpty(); }));
    model->remove(server(), [] { return false; });
    // Three loads in all: the setup's, the one from shown() and the one after the removal whose
    // callback returned false.
    ASSERT_TRUE(pumpUntil([&] { return backend.requests("GET", "/api/v1/mcp-servers").size() == 3; }));
}

TEST_F(MCPServerListModelTest, ARefusedRemovalShowsFailedThenAllowsAnother)
{
    backend.on("DELETE", "/api/v1/mcp-servers/s1").once(fake::Reply::empty(500));
    model->remove(server(), [] { return true; });
    ASSERT_TRUE(pumpUntil([&] { return model->removePhase(QStringLiteral("s1")) == ActionPhase::failed; }));
    EXPECT_EQ(model->servers().errorMessage(), QStringLiteral("The server couldn't be removed. Try again later."));
    EXPECT_EQ(model->servers().servers().size(), 1);
    // The sentence can be cleared at once, whereas the failed phase needs the clock to move.
    model->servers().clearErrorMessage();
    EXPECT_EQ(model->servers().errorMessage(), std::nullopt);
    clock.advance(std::chrono::seconds(2));
    EXPECT_TRUE(pumpUntil([&] { return model->removePhase(QStringLiteral("s1")) == ActionPhase::idle; }));
}

} // namespace
} // namespace quorell::test
