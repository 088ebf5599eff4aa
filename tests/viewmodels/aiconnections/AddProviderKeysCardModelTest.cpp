/*
 * Checks when the card shows its panel: at once if the caller already knows whether a usable
 * provider exists, or after one account load if it does not. The fixture gives the model two
 * callbacks. Account loads become deferred calls that a test finishes or fails by hand, while
 * local detection answers from a list held in the fixture and counts its runs. A test builds the
 * model with make, calls shown, and pumps events until the expected state appears, because the
 * model works through coroutines.
 */
#include "viewmodels/aiconnections/AddProviderKeysCardModel.h"

#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorell::test {
namespace {

ProviderAccount cardAccount(const char *status, std::optional<bool> needsKey = std::nullopt)
{
    ProviderAccount account;
    account.id = u8("pa-1");
    account.status = u8(status);
    account.needsKey = needsKey;
    return account;
}

DetectedLocalProvider cardServer(const char *provider, int port, bool requiresKey)
{
    return DetectedLocalProvider{.provider = u8(provider),
        .displayName = u8("LM Studio"),
        .baseURL = u8("http://127.0.0.1:") + QString::number(port),
        .port = port,
        .requiresManualKey = requiresKey};
}

class AddProviderKeysCardModelTest : public testing::Test
{
protected:
    // Counts unanswered loads, not all loads made. Answered calls stay in the list, so in the
    // fourth case of a loop it holds four calls while only one is waiting.
    int pendingLists() const
    {
        int waiting = 0;
        for (const auto &call : lists.calls)
            waiting += call.reply.isFinished() ? 0 : 1;
        return waiting;
    }

    // The model goes first, then loads still waiting are failed so that their coroutines can end.
    // The pump lets them do so while the fixture's members still exist.
    void TearDown() override
    {
        model.reset();
        lists.failWaiting(std::make_exception_ptr(std::runtime_error("test ended")));
        pumpEvents();
    }

    // A new model replaces the old one, so a reference returned by an earlier make must not be
    // used afterwards. With detects false the detection callback stays empty.
    AddProviderKeysCardModel &make(std::optional<bool> hasUsableProvider, bool detects = true)
    {
        AddProviderKeysCardModel::Dependencies deps{
            .listAccounts = [this](CancellationToken token) { return lists.take(u8("list"), std::move(token)); }};
        if (detects)
            deps.detectLocalProviders = [this]() -> QCoro::Task<QList<DetectedLocalProvider>> {
                ++detections;
                QList<DetectedLocalProvider> answer = found;
                co_return answer;
            };
        model = std::make_unique<AddProviderKeysCardModel>(hasUsableProvider, std::move(deps));
        return *model;
    }

    DeferredCalls<QList<ProviderAccount>> lists;
    QList<DetectedLocalProvider> found;
    int detections = 0;
    std::unique_ptr<AddProviderKeysCardModel> model;
};

TEST_F(AddProviderKeysCardModelTest, WhatTheCallerKnowsDecidesAtOnceWithoutLoadingAccounts)
{
    // The server that wants a key comes first, so a model that merely took the first entry would
    // offer port 40001 and fail the check below.
    found = {cardServer("openai_compatible", 40001, true), cardServer("openai_compatible", 40000, false)};
    AddProviderKeysCardModel &none = make(false);
    EXPECT_TRUE(none.showsPanel());
    none.shown();
    ASSERT_TRUE(pumpUntil([&] { return none.localCandidate().has_value(); }));
    EXPECT_EQ(pendingLists(), 0) << "no accounts are loaded";
    EXPECT_EQ(none.localCandidate()->port, 40000) << "the one that needs no key";
    EXPECT_EQ(AddProviderKeysCardModel::localCandidateDetail(*none.localCandidate()),
        u8("http://127.0.0.1:40000 — no key needed."));
    EXPECT_EQ(AddProviderKeysCardModel::localCandidateDetail(found.first()),
        u8("http://127.0.0.1:40001 — it wants a key of its own."));

    AddProviderKeysCardModel &usable = make(true);
    usable.shown();
    // Gives a wrongly started load or detection the chance to run before the checks that nothing
    // happened. The detection count of 1 comes from the first model.
    pumpEvents();
    EXPECT_FALSE(usable.showsPanel());
    EXPECT_EQ(pendingLists(), 0);
    EXPECT_EQ(detections, 1) << "a usable connection looks for no server";
}

TEST_F(AddProviderKeysCardModelTest, UnknownTheCardShowsOnlyOnceTheAccountsAreKnownToBeUnusable)
{
    const struct
    {
        const char *name;
        std::optional<QList<ProviderAccount>> accounts; // none: the load fails
        bool shows;
    } cases[] = {
        {"no accounts", QList<ProviderAccount>{}, true},
        {"all refused", QList<ProviderAccount>{cardAccount(" Invalid\n"), cardAccount("healthy", true)}, true},
        {"one usable", QList<ProviderAccount>{cardAccount("invalid"), cardAccount("unknown", false)}, false},
        {"load failed", std::nullopt, false},
    };
    // Each case needs a fresh model, because a model checks the accounts once. The refused cases
    // cover a status with stray case and spaces, and a healthy account that still needs a key.
    for (const auto &c : cases) {
        AddProviderKeysCardModel &card = make(std::nullopt, false);
        card.shown();
        EXPECT_FALSE(card.showsPanel()) << c.name << ": empty while it loads";
        ASSERT_TRUE(pumpUntil([&] { return pendingLists() == 1; })) << c.name;
        if (c.accounts)
            lists.calls.last().reply.finish(*c.accounts);
        else
            lists.calls.last().reply.fail(std::make_exception_ptr(std::runtime_error("offline")));
        ASSERT_TRUE(pumpUntil([&] { return card.hasCheckedAccounts(); })) << c.name;
        EXPECT_EQ(card.showsPanel(), c.shows) << c.name;
        // Earlier loads are all answered by now, so a pending one here could only come from
        // showing the card a second time.
        card.hidden();
        card.shown();
        pumpEvents();
        EXPECT_EQ(pendingLists(), 0) << c.name << ": the accounts are checked once";
    }
}

} // namespace
} // namespace quorell::test
