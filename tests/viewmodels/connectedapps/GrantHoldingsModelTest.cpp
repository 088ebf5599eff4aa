/*
 * Covers the two static helpers that turn grants into text and rows, then the model's handling of
 * changes. For the latter the fixture hands the model a change function that records its call and
 * suspends until the test calls answer. That lets a test look at the model while a change runs,
 * after it succeeds or fails, and after the model itself is gone.
 */
#include "viewmodels/connectedapps/GrantHoldingsModel.h"

#include "base/async/SharedCompletion.h"
#include "tests/support/TestText.h"
#include "tests/support/Async.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// The id doubles as the name. Provider and tools stay absent unless given, which the detail line
// tells apart from an empty tool list.
GrantItem grantItem(const char *id, std::optional<QString> provider = std::nullopt,
    std::optional<QStringList> tools = std::nullopt)
{
    return GrantItem{.id = QString::fromUtf8(id),
        .name = QString::fromUtf8(id),
        .provider = std::move(provider),
        .tools = std::move(tools)};
}

TEST(GrantHoldingsModel, TheDetailLineNamesAnAppOrCountsAServersTools)
{
    struct Case
    {
        GrantItem item;
        GrantItemKind kind;
        std::optional<QString> line;
    };
    // The kind picks the source of the line: apps use the provider, servers the tool count, and an
    // AI account has none even with a provider set. Known providers are matched by exact case, so
    // github becomes GitHub while Github is shown as it came, like the unknown dropbox. An empty
    // tool list gives "0 tools", an absent one no line.
    const QList<Case> cases{
        {grantItem("a", u8("google_drive")), GrantItemKind::providerAccount, std::nullopt},
        {grantItem("b", u8("google_drive")), GrantItemKind::connectedApp, u8("Google Workspace")},
        {grantItem("c", u8("github")), GrantItemKind::connectedApp, u8("GitHub")},
        {grantItem("d", u8("Github")), GrantItemKind::connectedApp, u8("Github")},
        {grantItem("e", u8("dropbox")), GrantItemKind::connectedApp, u8("dropbox")},
        {grantItem("f"), GrantItemKind::connectedApp, std::nullopt},
        {grantItem("g", std::nullopt, QStringList{u8("read")}), GrantItemKind::mcpServer, u8("1 tool")},
        {grantItem("h", std::nullopt, QStringList{u8("read"), u8("write")}), GrantItemKind::mcpServer, u8("2 tools")},
        {grantItem("i", std::nullopt, QStringList{}), GrantItemKind::mcpServer, u8("0 tools")},
        {grantItem("j"), GrantItemKind::mcpServer, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GrantHoldingsModel::detailLine(c.item, c.kind), c.line) << c.item.id.toStdString();
}

TEST(GrantHoldingsModel, RemovedItemsListAIAccountsThenAppsThenServers)
{
    // Filled in the reverse of the expected order, so the result can't just follow the order of
    // assignment. Within one kind the list's own order is kept: c1 before c2.
    GrantHoldings holds;
    holds.removed.mcpServers = {grantItem("m1")};
    holds.removed.connectedApps = {grantItem("c1"), grantItem("c2")};
    holds.removed.providerAccounts = {grantItem("p1")};
    using Row = GrantHoldingsModel::RemovedRow;
    EXPECT_EQ(GrantHoldingsModel::removedRows(holds),
        (QList<Row>{{grantItem("p1"), GrantItemKind::providerAccount}, {grantItem("c1"), GrantItemKind::connectedApp},
            {grantItem("c2"), GrantItemKind::connectedApp}, {grantItem("m1"), GrantItemKind::mcpServer}}));
    EXPECT_TRUE(GrantHoldingsModel::removedRows(GrantHoldings{}).isEmpty());
}

// A change the test answers when it likes.
class GrantHoldingsModelChanges : public ::testing::Test
{
protected:
    struct Call
    {
        GrantItemKind kind;
        QString itemId;
        bool addBack;
    };

    // Releases a change still waiting when the test body ends, while the fixture's members are
    // still alive.
    void TearDown() override
    {
        answer(std::nullopt);
        pumpEvents();
    }

    GrantHoldingsModel::Change change()
    {
        // The closure belongs to the model and can be destroyed while the coroutine is suspended,
        // so nothing captured may be used after the await.
        return [this](GrantItemKind kind, GrantItem item, bool addBack) -> QCoro::Task<std::optional<QString>> {
            calls.append({kind, item.id, addBack});
            // A copy that shares its state with the member. It keeps the completion being waited
            // on alive when answer puts a new one in the member's place.
            const SharedCompletion<std::optional<QString>> waiting = pending;
            co_return co_await waiting.wait();
        };
    }

    // Finishes the waiting change, lets it resume, then sets up a fresh completion for the next
    // one. Without the last step a later change would be answered at once with the old result.
    void answer(std::optional<QString> failure)
    {
        if (!pending.isFinished())
            pending.finish(std::move(failure));
        pumpEvents();
        pending = {};
    }

    SharedCompletion<std::optional<QString>> pending;
    QList<Call> calls;
};

TEST_F(GrantHoldingsModelChanges, OneChangeAtATimeAndItsFailureShowsUntilTheNext)
{
    GrantHoldingsModel model(GrantHoldings{}, u8("Runs use these."), false, change());
    model.toggle(GrantItemKind::connectedApp, grantItem("c1"), false);
    EXPECT_EQ(model.changingId(), u8("c1"));
    EXPECT_FALSE(model.canChange());
    // Another item of another kind, and still ignored: the block holds for the whole model, not
    // per item.
    model.toggle(GrantItemKind::mcpServer, grantItem("m1"), true);
    ASSERT_EQ(calls.size(), 1) << "a second tap does nothing while one runs";

    answer(u8("That app is off in this wyrle."));
    EXPECT_EQ(model.changingId(), std::nullopt);
    EXPECT_EQ(model.failure(), u8("That app is off in this wyrle."));
    EXPECT_TRUE(model.canChange());

    model.toggle(GrantItemKind::mcpServer, grantItem("m1"), true);
    EXPECT_EQ(model.failure(), std::nullopt) << "cleared as the next change starts";
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls.last().kind, GrantItemKind::mcpServer);
    EXPECT_TRUE(calls.last().addBack);
    answer(std::nullopt);
    EXPECT_EQ(model.failure(), std::nullopt);
    EXPECT_EQ(model.holds(), GrantHoldings{}) << "the view never edits the holdings";
}

TEST_F(GrantHoldingsModelChanges, TheCallersBusyFlagBlocksEveryChange)
{
    GrantHoldingsModel model(GrantHoldings{}, QString(), true, change());
    EXPECT_FALSE(model.canChange());
    model.toggle(GrantItemKind::providerAccount, grantItem("p1"), false);
    EXPECT_TRUE(calls.isEmpty());
    model.setBusy(false);
    // One call in total afterwards, so the toggle made while busy was dropped and not queued.
    model.toggle(GrantItemKind::providerAccount, grantItem("p1"), false);
    EXPECT_EQ(calls.size(), 1);
}

TEST_F(GrantHoldingsModelChanges, AChangeThatOutlivesThePageFinishesQuietly)
{
    auto model = std::make_unique<GrantHoldingsModel>(GrantHoldings{}, QString(), false, change());
    model->toggle(GrantItemKind::connectedApp, grantItem("c1"), false);
    // Destroys the model while its change is still suspended. The answer below then resumes a
    // change whose model is gone, and that must not touch it.
    model.reset();
    answer(u8("Too late."));
    EXPECT_EQ(calls.size(), 1);
}

} // namespace
} // namespace quorell::test
