/*
 * Runs a model of the MCP servers that one wyrle may use against a fake backend, and checks both
 * what the model shows and what it sends. The tests script replies by HTTP method and path, call
 * the model, then pump the event loop until the state they wait for appears. A reply held behind a
 * gate lets a test look at the model while a request is under way. A change shows at once, goes
 * out as PUT or DELETE, and is followed by a new read of the list, so the order in which replies
 * are scripted and released matters.
 */
#include "viewmodels/connections/WyrleMCPServersModel.h"

#include "models/workspace/MCPServer.h"
#include "services/mcpservers/MCPServerManager.h"
#include "services/wyrles/WyrleMCPServerUse.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <memory>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// The wyrle id needs encoding, as any id may.
const QByteArray kWyrleMCPListPath = QByteArrayLiteral("/api/v1/wyrles/w%2F1/mcp-servers");
// The model is made with the raw id "w/1". Sent unencoded, its slash would split the path into one
// more segment and match neither of these routes.
const QByteArray kWyrleMCPServerPath = QByteArrayLiteral("/api/v1/wyrles/w%2F1/mcp-servers/s1");

QJsonObject wyrleMCPServerJson(const QString &id, bool on, const std::optional<QString> &mode = std::nullopt,
    const QString &status = QStringLiteral("connected"), int tools = 2)
{
    QJsonObject server{{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("Server ") + id},
        {QStringLiteral("status"), status}, {QStringLiteral("tool_count"), tools}, {QStringLiteral("on"), on}};
    // Without a mode the key is left out altogether, not sent as null. That is how the servers
    // that are off are described in these tests.
    if (mode)
        server.insert(QStringLiteral("access_mode"), *mode);
    return server;
}

fake::Reply wyrleMCPList(QJsonArray servers, bool kept = false)
{
    return fake::Reply::json(
        QJsonObject{{QStringLiteral("servers"), servers}, {QStringLiteral("kept_from_before"), kept}});
}

class WyrleMCPServersModelTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        // Has to come first: client belongs to the base fixture and is dereferenced on the next
        // lines.
        APIClientFixture::SetUp();
        wyrleServers = std::make_unique<WyrleMCPServerUse>(*client);
        servers = std::make_unique<MCPServerManager>(*client);
        model = WyrleMCPServersModel::make(QStringLiteral("w/1"), QStringLiteral("Studio"),
            {.wyrleServers = *wyrleServers, .servers = *servers});
    }

    void TearDown() override
    {
        // Lets work already queued run while the model is still there. The second pump does the
        // same for whatever letting go of the model sets off. The model may already be null here,
        // as in the last test, and reset then does nothing.
        pumpEvents();
        model.reset();
        pumpEvents();
    }

    // Loads until the model shows what the test waits for.
    void loadAndSettle(const std::function<bool()> &shows)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test's own
        // lines still run after a timeout.
        model->load();
        ASSERT_TRUE(pumpUntil(shows));
    }
    // Good for a first list only. A list once shown stays through later loads, so for a reload
    // this condition would already be true and would prove nothing.
    void loadList()
    {
        loadAndSettle([this] { return model->list().has_value(); });
    }

    // A row counts as saving until its follow-up read has at least been sent, which is why tests
    // can count GET requests right after this turns true. It knows s1 and s2 only; a test that
    // changes another id has to add it.
    bool settled() const { return !model->isSaving(QStringLiteral("s1")) && !model->isSaving(QStringLiteral("s2")); }

    // Needs a list that holds the id, since the result is dereferenced at once. The tests ask
    // again after each step and don't keep the reference, as a reload may replace the list.
    const WyrleMCPServer &shown(const QString &id) const { return *model->server(id); }

    // Members are destroyed in reverse order, so the model, declared last, goes before the two
    // services it was made with.
    std::unique_ptr<WyrleMCPServerUse> wyrleServers;
    std::unique_ptr<MCPServerManager> servers;
    std::shared_ptr<WyrleMCPServersModel> model;
};

TEST_F(WyrleMCPServersModelTest, ALoadShowsTheListAndAFailedOneKeepsWhatWasShown)
{
    // With no list shown yet, a failure is visible through loadFailed, and that is what the wait
    // uses.
    backend.on("GET", kWyrleMCPListPath).once(fake::Reply::empty(500));
    loadAndSettle([this] { return model->loadFailed(); });
    EXPECT_EQ(model->list(), std::nullopt);

    backend.on("GET", kWyrleMCPListPath)
        .once(wyrleMCPList({wyrleMCPServerJson(QStringLiteral("s1"), true, QStringLiteral("read_only"))}, true));
    loadList();
    EXPECT_FALSE(model->loadFailed());
    EXPECT_EQ(model->footerFirstLine(),
        QStringLiteral("Studio kept the servers it was already using. Turn off any that don't belong here."));
    EXPECT_TRUE(model->footerSecondLine());

    // Holding the reply makes sure that the third load has reached the backend before it fails.
    // Without the wait for arrival, the checks below could pass before anything had happened.
    const std::shared_ptr<fake::Gate> failing = backend.on("GET", kWyrleMCPListPath).hold();
    model->load();
    ASSERT_TRUE(pumpUntil([&] { return failing->hasArrived(); }));
    failing->release(fake::Reply::empty(503));
    // Nothing shows the failure: give its answer some turns of the loop.
    int turns = 0;
    // The condition ignores the model and turns true on its 51st check, so this only lets the loop
    // run. A wait on the model's state would have nothing to wait for.
    pumpUntil([&] { return ++turns > 50; });
    // A failed reload counts as a failed load only when there is no list to fall back on. Here the
    // one server from the second load stays, and no alert is raised.
    EXPECT_FALSE(model->loadFailed());
    ASSERT_TRUE(model->list());
    EXPECT_EQ(model->list()->servers.size(), 1);
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}

TEST_F(WyrleMCPServersModelTest, StatusLineAndFooterFollowTheServers)
{
    // The status decides before the count does: with "error" the one tool isn't mentioned. Only a
    // count of exactly 1 takes the singular, so 0 gives "0 tools".
    EXPECT_EQ(WyrleMCPServersModel::statusLine({.status = QStringLiteral("error"), .toolCount = 1}),
        QStringLiteral("Can't connect. Test it in Settings."));
    EXPECT_EQ(WyrleMCPServersModel::statusLine({.status = QStringLiteral("connected"), .toolCount = 1}),
        QStringLiteral("1 tool"));
    EXPECT_EQ(WyrleMCPServersModel::statusLine({.status = QStringLiteral("connected"), .toolCount = 0}),
        QStringLiteral("0 tools"));

    // The only server is off and nothing was kept from before, so the plain first line shows and
    // the second line is absent. The other tests get a second line as soon as one server is on.
    backend.on("GET", kWyrleMCPListPath).once(wyrleMCPList({wyrleMCPServerJson(QStringLiteral("s1"), false)}));
    loadList();
    EXPECT_EQ(model->footerFirstLine(), QStringLiteral("Agents in Studio can use only the servers turned on here."));
    EXPECT_EQ(model->footerSecondLine(), std::nullopt);
}

TEST_F(WyrleMCPServersModelTest, TurningOnShowsReadAtOnceSendsReadOnlyAndReadsTheListAgain)
{
    // The first read takes the single reply with the server off. The reads after it get the
    // standing reply with the server on, as a backend would answer once the PUT went through.
    backend.on("GET", kWyrleMCPListPath)
        .once(wyrleMCPList({wyrleMCPServerJson(QStringLiteral("s1"), false)}))
        .always(wyrleMCPList({wyrleMCPServerJson(QStringLiteral("s1"), true, QStringLiteral("read_only"))}));
    loadList();
    const std::shared_ptr<fake::Gate> put = backend.on("PUT", kWyrleMCPServerPath).hold();
    model->setOn(shown(QStringLiteral("s1")), true);
    // These checks run before the loop turns again, so they see the model's own guess and no
    // answer from the backend. The caller gave no mode; read only is what the model picks.
    EXPECT_TRUE(shown(QStringLiteral("s1")).on);
    EXPECT_EQ(shown(QStringLiteral("s1")).accessMode, WyrleAppAccessMode::readOnly);
    EXPECT_TRUE(model->footerSecondLine());
    ASSERT_TRUE(pumpUntil([&] { return put->hasArrived(); }));
    EXPECT_TRUE(model->isSaving(QStringLiteral("s1")));
    // Compares the whole object, so any further key in the body would fail the test too.
    EXPECT_EQ(QJsonDocument::fromJson(put->request().body).object(),
        (QJsonObject{{QStringLiteral("access_mode"), QStringLiteral("read_only")}}));
    put->release(fake::Reply::empty(204));
    ASSERT_TRUE(pumpUntil([&] { return settled(); }));
    // One read from loadList and one after the change.
    EXPECT_EQ(backend.requests("GET", kWyrleMCPListPath).size(), 2);

    // Off: DELETE, and the picker goes at once.
    backend.on("DELETE", kWyrleMCPServerPath).once(fake::Reply::empty(204));
    model->setOn(shown(QStringLiteral("s1")), false);
    // Checked before the loop runs. The standing list reply still says that s1 is on and read
    // only, so after the next read the row would no longer show the model's own change.
    EXPECT_EQ(shown(QStringLiteral("s1")).accessMode, std::nullopt);
    ASSERT_TRUE(pumpUntil([&] { return settled(); }));
    EXPECT_EQ(backend.requests("DELETE", kWyrleMCPServerPath).size(), 1);
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}

TEST_F(WyrleMCPServersModelTest, ARefusedChangePutsTheRowBackSaysSoAndReads)
{
    // The row goes from read only to read and write at once, then back to read only when the PUT
    // gets its 409. The model therefore has to remember the row as it was before the change.
    const QJsonArray before{wyrleMCPServerJson(QStringLiteral("s1"), true, QStringLiteral("read_only"))};
    // The reload after the refusal fails too: the row shown is the one put back.
    backend.on("GET", kWyrleMCPListPath).once(wyrleMCPList(before)).always(fake::Reply::empty(500));
    loadList();
    backend.on("PUT", kWyrleMCPServerPath).always(fake::Reply::empty(409));
    model->setAccessMode(shown(QStringLiteral("s1")), WyrleAppAccessMode::readWrite);
    EXPECT_EQ(shown(QStringLiteral("s1")).accessMode, WyrleAppAccessMode::readWrite);
    ASSERT_TRUE(pumpUntil([&] { return settled(); }));
    EXPECT_EQ(shown(QStringLiteral("s1")).accessMode, WyrleAppAccessMode::readOnly);
    EXPECT_EQ(model->errorMessage(), QStringLiteral("That couldn't be changed. Try again later."));
    // The second read fails as well, yet it adds no failure of its own, because a list is still
    // shown. The alert text comes from the refused change.
    EXPECT_FALSE(model->loadFailed());
    EXPECT_EQ(backend.requests("GET", kWyrleMCPListPath).size(), 2);
    model->alertClosed();
    EXPECT_EQ(model->errorMessage(), std::nullopt);

    // The mode already shown sends nothing.
    model->setAccessMode(shown(QStringLiteral("s1")), WyrleAppAccessMode::readOnly);
    // Gives a request that should not exist the chance to reach the backend. Without this the
    // count below would stay at 1 even if the model had sent a second PUT.
    pumpEvents();
    EXPECT_EQ(backend.requests("PUT", kWyrleMCPServerPath).size(), 1);
}

TEST_F(WyrleMCPServersModelTest, ALoadThatStartedBeforeAChangeIsDropped)
{
    backend.on("GET", kWyrleMCPListPath).once(wyrleMCPList({wyrleMCPServerJson(QStringLiteral("s1"), false)}));
    loadList();
    // This read is under way before the change begins, so its answer describes the server as it
    // was before the PUT.
    const std::shared_ptr<fake::Gate> stale = backend.on("GET", kWyrleMCPListPath).hold();
    model->load();
    ASSERT_TRUE(pumpUntil([&] { return stale->hasArrived(); }));
    const std::shared_ptr<fake::Gate> put = backend.on("PUT", kWyrleMCPServerPath).hold();
    model->setOn(shown(QStringLiteral("s1")), true);
    ASSERT_TRUE(pumpUntil([&] { return put->hasArrived(); }));
    // The old read answers with the server off: it must not undo the change.
    stale->release(wyrleMCPList({wyrleMCPServerJson(QStringLiteral("s1"), false)}));
    int turns = 0;
    pumpUntil([&] { return ++turns > 50; });
    EXPECT_TRUE(shown(QStringLiteral("s1")).on);
    // Has to be in place before the PUT is released, since that release is what leads to the next
    // read. The list that read brings is newer than the change and may replace the rows.
    backend.on("GET", kWyrleMCPListPath)
        .always(wyrleMCPList({wyrleMCPServerJson(QStringLiteral("s1"), true, QStringLiteral("read_only"))}));
    put->release(fake::Reply::empty(204));
    ASSERT_TRUE(pumpUntil([&] { return settled(); }));
    EXPECT_TRUE(shown(QStringLiteral("s1")).on);
}

TEST_F(WyrleMCPServersModelTest, AnAddedServerIsTurnedOnReadOnlyThenCheckedAndAFailedCheckSaysSo)
{
    // No list is loaded first: adding a server works without one, and the first read is the one
    // that follows the PUT.
    backend.on("GET", kWyrleMCPListPath)
        .always(wyrleMCPList({wyrleMCPServerJson(QStringLiteral("s1"), true, QStringLiteral("read_only"))}));
    backend.on("PUT", kWyrleMCPServerPath).always(fake::Reply::empty(204));
    backend.on("POST", "/api/v1/mcp-servers/s1/test").once(fake::Reply::empty(502));
    model->serverAdded(MCPServer{.id = QStringLiteral("s1"), .name = QStringLiteral("Tickets")});
    ASSERT_TRUE(pumpUntil([&] { return model->errorMessage().has_value(); }));
    // The name comes from the server handed to serverAdded. The scripted list calls the same
    // server "Server s1", so a message built from the list would not match.
    EXPECT_EQ(*model->errorMessage(), QStringLiteral("\u201CTickets\u201D couldn't be checked. Test it in Settings."));
    const QList<fake::Request> sent = backend.requests();
    // The order is turn on, read the list, check the server, read again. The message appears only
    // after the second read was sent, so all four requests are there once the wait ends.
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[0].method, "PUT");
    EXPECT_EQ(QJsonDocument::fromJson(sent[0].body).object().value(QStringLiteral("access_mode")).toString(),
        QStringLiteral("read_only"));
    EXPECT_EQ(sent[1].method, "GET");
    EXPECT_EQ(sent[2].method, "POST");
    EXPECT_EQ(sent[3].method, "GET");
}

TEST_F(WyrleMCPServersModelTest, AChangeFinishesAfterThePageWent)
{
    backend.on("GET", kWyrleMCPListPath).always(wyrleMCPList({wyrleMCPServerJson(QStringLiteral("s1"), false)}));
    loadList();
    const std::shared_ptr<fake::Gate> put = backend.on("PUT", kWyrleMCPServerPath).hold();
    model->setOn(shown(QStringLiteral("s1")), true);
    // A weak pointer doesn't keep the model alive, so it can tell when the last owner lets go.
    const std::weak_ptr<WyrleMCPServersModel> left = model;
    // Drops the fixture's hold before the loop has run. From here on the pending change alone
    // keeps the model alive, until the PUT is answered and the work after it is done.
    model.reset();
    ASSERT_TRUE(pumpUntil([&] { return put->hasArrived(); }));
    EXPECT_FALSE(left.expired());
    put->release(fake::Reply::empty(204));
    EXPECT_TRUE(pumpUntil([&] { return left.expired(); }));
}

} // namespace
} // namespace quorell::test
