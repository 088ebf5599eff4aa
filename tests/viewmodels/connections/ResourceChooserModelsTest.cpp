/*
 * Runs the repository, team and Slack channel choosers against scripted backend replies. A test
 * scripts an endpoint, builds a model with the choice saved earlier, loads it, then toggles or
 * filters and reads the answer. Much of what is checked is how the saved choice meets the fresh
 * listing: which entries are kept, renamed or dropped, and in what order they come back. Held
 * replies let a test look at a model while its load is still running.
 */
#include "viewmodels/connections/RepositoryChooserModel.h"
#include "viewmodels/connections/SlackChannelChooserModel.h"
#include "viewmodels/connections/TeamChooserModel.h"

#include "services/wyrles/WyrleResourcePickers.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>

#include <memory>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Route patterns, in which {id} stands for one path segment. An id with a slash still fits,
// because it is sent encoded: w/1 becomes w%2F1.
const QByteArray kChooserReposPath = QByteArrayLiteral("/api/v1/wyrles/{id}/connected-apps/github/repositories");
const QByteArray kChooserTeamsPath = QByteArrayLiteral("/api/v1/wyrles/{id}/connected-apps/linear/teams");
const QByteArray kChooserChannelsPath = QByteArrayLiteral("/api/v1/wyrles/{id}/connected-apps/slack/channels");

class ResourceChooserModels : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        // Dereferences client, so the base SetUp has to run first.
        pickers = std::make_unique<WyrleResourcePickers>(*client);
    }

    std::unique_ptr<WyrleResourcePickers> pickers;
};

// Waits until the load is over, not until it has worked: loading() also finishes after a cancelled
// load, so callers check the outcome themselves. A failed ASSERT leaves only this helper, and the
// calling test goes on.
void loadChooser(ResourceChooserModel &model)
{
    model.load();
    ASSERT_TRUE(pumpUntil([&] { return model.loading().isFinished(); }));
}

QJsonObject chooserChannel(const QString &id, const QString &name, bool isPrivate = false)
{
    return QJsonObject{{u8("id"), id}, {u8("name"), name}, {u8("is_private"), isPrivate}, {u8("is_member"), true}};
}

QJsonObject chooserChannelList(QJsonArray channels, bool more)
{
    return QJsonObject{{u8("channels"), channels}, {u8("more"), more}};
}

TEST_F(ResourceChooserModels, EveryRepositoryUntilOneIsTickedAndAnEmptyChoiceStaysEmpty)
{
    backend.on("GET", kChooserReposPath).always(fake::Reply::json(QJsonArray{u8("acme/web"), u8("acme/api")}));
    RepositoryChooserModel model(u8("w/1"), std::nullopt, *pickers);
    EXPECT_FALSE(model.isLoaded());
    loadChooser(model);
    EXPECT_EQ(sent().target, "/api/v1/wyrles/w%2F1/connected-apps/github/repositories");
    EXPECT_EQ(model.repositories(), (QStringList{u8("acme/web"), u8("acme/api")}));
    // No choice at all (nullopt) means every repository, while an empty list means none. In the
    // first state no single name is ticked, so isChosen is false even for a listed repository.
    EXPECT_TRUE(model.everyRepositoryChosen());
    EXPECT_FALSE(model.isChosen(u8("acme/web")));
    EXPECT_EQ(model.answer(), std::nullopt);

    // The first tick leaves the every-repository state and starts from nothing: the answer becomes
    // just acme/api, not the full list without it.
    model.toggle(u8("acme/api"));
    EXPECT_FALSE(model.everyRepositoryChosen());
    EXPECT_EQ(model.answer(), QStringList{u8("acme/api")});
    model.toggle(u8("acme/api"));
    EXPECT_EQ(model.answer(), QStringList{}) << "an emptied choice is nothing, never every repository";
    model.chooseEveryRepository();
    EXPECT_EQ(model.answer(), std::nullopt);
}

TEST_F(ResourceChooserModels, TheAnswerIsSortedCaseAsideAndKeepsNamesNoLongerListed)
{
    backend.on("GET", kChooserReposPath).always(fake::Reply::json(QJsonArray{u8("Bravo/b"), u8("alpha/a")}));
    RepositoryChooserModel model(u8("w1"), QStringList{u8("gone/old")}, *pickers);
    loadChooser(model);
    model.toggle(u8("Bravo/b"));
    model.toggle(u8("alpha/a"));
    // With case aside the order is alpha, Bravo, gone; a case-sensitive sort would put Bravo
    // first, as capitals come before small letters. gone/old is not in the listing but was chosen
    // before, so it stays.
    EXPECT_EQ(model.answer(), (QStringList{u8("alpha/a"), u8("Bravo/b"), u8("gone/old")}));
}

TEST_F(ResourceChooserModels, TheRepositorySearchIgnoresCaseButNotSpaces)
{
    backend.on("GET", kChooserReposPath)
        .always(fake::Reply::json(QJsonArray{u8("acme/Web"), u8("octo/api"), u8("web team/site")}));
    RepositoryChooserModel model(u8("w1"), std::nullopt, *pickers);
    loadChooser(model);
    const struct
    {
        // The text is matched as typed, spaces included. "web " finds "web team/site" but not
        // "acme/Web", which has nothing after the b, and a single space finds the one name that
        // contains a space.
        const char *search;
        QStringList shown;
    } cases[] = {
        {"", {u8("acme/Web"), u8("octo/api"), u8("web team/site")}},
        {"WEB", {u8("acme/Web"), u8("web team/site")}},
        {"OCTO", {u8("octo/api")}},
        {"web ", {u8("web team/site")}},
        {"api ", {}},
        {" ", {u8("web team/site")}},
    };
    for (const auto &row : cases) {
        model.setSearch(u8(row.search));
        EXPECT_EQ(model.filtered(), row.shown) << row.search;
    }
}

TEST_F(ResourceChooserModels, AFailedLoadKeepsTheChoiceAndTryAgainClearsTheFailureAtOnce)
{
    // hold keeps the request waiting at the gate, so the model can be checked between sending and
    // answer.
    const std::shared_ptr<fake::Gate> first = backend.on("GET", kChooserReposPath).hold();
    RepositoryChooserModel model(u8("w1"), QStringList{u8("a/b")}, *pickers);
    model.load();
    ASSERT_TRUE(pumpUntil([&] { return first->hasArrived(); }));
    EXPECT_FALSE(model.loadFailed());
    // The number 3 among the names spoils the whole reply: the load fails, although a/b on its own
    // is well formed.
    first->release(fake::Reply::json(QJsonArray{u8("a/b"), 3}));
    ASSERT_TRUE(pumpUntil([&] { return model.loadFailed(); }));
    EXPECT_FALSE(model.isLoaded());
    EXPECT_TRUE(model.isChosen(u8("a/b")));

    // The new gate is in place before load is called, so the retry waits there and the cleared
    // failure can be seen while it runs.
    const std::shared_ptr<fake::Gate> second = backend.on("GET", kChooserReposPath).hold();
    model.load();
    EXPECT_FALSE(model.loadFailed()) << "the spinner returns while the second load runs";
    ASSERT_TRUE(pumpUntil([&] { return second->hasArrived(); }));
    second->release(fake::Reply::json(QJsonArray{}));
    ASSERT_TRUE(pumpUntil([&] { return model.isLoaded(); }));
    EXPECT_EQ(model.repositories(), QStringList{});
}

TEST_F(ResourceChooserModels, ACancelledLoadIsNoFailure)
{
    const std::shared_ptr<fake::Gate> held = backend.on("GET", kChooserReposPath).hold();
    RepositoryChooserModel model(u8("w1"), std::nullopt, *pickers);
    model.load();
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    model.cancel();
    // Cancelling finishes the load with neither outcome, and it does so while the backend is still
    // holding its reply.
    ASSERT_TRUE(pumpUntil([&] { return model.loading().isFinished(); }));
    EXPECT_FALSE(model.loadFailed());
    EXPECT_FALSE(model.isLoaded());
    held->release(fake::Reply::json(QJsonArray{}));
}

TEST_F(ResourceChooserModels, TeamsAreAnsweredInLinearsOrderUnderTheirNewNames)
{
    backend.on("GET", kChooserTeamsPath)
        .always(fake::Reply::json(QJsonArray{QJsonObject{{u8("id"), u8("t2")}, {u8("name"), u8("Design")}},
            QJsonObject{{u8("id"), u8("t1")}, {u8("name"), u8("Engineering (renamed)")}},
            QJsonObject{{u8("id"), u8("t3")}, {u8("name"), u8("Ops")}}}));
    // t1 is saved under its former name, and the saved entry "gone" has no match in the listing.
    TeamChooserModel model(u8("w1"), u8("acc/1"),
        {{.id = u8("t1"), .name = u8("Engineering")}, {.id = u8("gone"), .name = u8("Old")}}, *pickers);
    loadChooser(model);
    // The account id travels in the query and is encoded too: acc/1 becomes acc%2F1.
    EXPECT_EQ(sent().target, "/api/v1/wyrles/w1/connected-apps/linear/teams?expected_account_id=acc%2F1");
    EXPECT_TRUE(model.isChosen(u8("t1")));
    model.toggle(u8("t3"));
    model.toggle(u8("t2"));
    // Ticked in the order t1, t3, t2, yet answered in the listing's order t2, t1, t3. Names come
    // from the listing as well, and "gone" drops out because the listing lacks it.
    EXPECT_EQ(model.answer(),
        (QList<WyrleAppResources::LinearTeam>{{.id = u8("t2"), .name = u8("Design")},
            {.id = u8("t1"), .name = u8("Engineering (renamed)")}, {.id = u8("t3"), .name = u8("Ops")}}));
    for (const char *id : {"t1", "t2", "t3"})
        model.toggle(u8(id));
    EXPECT_TRUE(model.answer().isEmpty());
}

TEST_F(ResourceChooserModels, TheSlackFilterTrimsOnlySpacesAndTabsAndMatchesNamesOnly)
{
    // The third channel has "gen" as its id and "random" as its name, so a filter that also looked
    // at ids would give itself away.
    backend.on("GET", kChooserChannelsPath)
        .always(fake::Reply::json(
            chooserChannelList({chooserChannel(u8("C1"), u8("general")), chooserChannel(u8("C2"), u8("design-team")),
                                   chooserChannel(u8("gen"), u8("random"))},
                false)));
    SlackChannelChooserModel model(u8("w1"), u8("acc"), {}, *pickers);
    loadChooser(model);
    const struct
    {
        // " \tGEN\t " is trimmed to GEN and finds general, case aside. A line break is not
        // trimmed, so "\ngen" finds nothing, and neither does "c1", which occurs only in an id.
        const char *filter;
        QStringList shown;
    } cases[] = {
        {"", {u8("C1"), u8("C2"), u8("gen")}},
        {"   ", {u8("C1"), u8("C2"), u8("gen")}},
        {" \tGEN\t ", {u8("C1")}},
        {"design-", {u8("C2")}},
        {"\ngen", {}},
        {"c1", {}},
    };
    for (const auto &row : cases) {
        model.setFilter(u8(row.filter));
        QStringList shown;
        for (const SlackChannelList::Channel &channel : model.filtered())
            shown.append(channel.id);
        EXPECT_EQ(shown, row.shown) << row.filter;
    }
}

TEST_F(ResourceChooserModels, ChannelsBeyondAPartialListStayChosenUntilUnticked)
{
    QJsonArray listed;
    for (int i = 0; i < 200; ++i)
        listed.append(chooserChannel(u8("C") + QString::number(i), u8("ch-") + QString::number(i)));
    backend.on("GET", kChooserChannelsPath).always(fake::Reply::json(chooserChannelList(listed, true)));
    // X9 and X1 lie outside the 200 listed channels C0 to C199, while C5 is among them under a
    // newer name.
    SlackChannelChooserModel model(u8("w1"), u8("acc"),
        {{.id = u8("X9"), .name = u8("beyond")}, {.id = u8("C5"), .name = u8("old name")},
            {.id = u8("X1"), .name = u8("also beyond")}},
        *pickers);
    loadChooser(model);
    // The filter is set to show that it touches neither footer nor unlisted rows: ch-7 matches 11
    // names (ch-7 and ch-70 to ch-79), but the footer still says 200.
    model.setFilter(u8("ch-7"));
    EXPECT_EQ(model.channelsFooter(),
        u8("Slack has more channels than the 200 listed here, and the rest can't be chosen here yet."));
    EXPECT_EQ(model.unlisted(),
        (QList<WyrleAppResources::SlackChannel>{{.id = u8("X9"), .name = u8("beyond")},
            {.id = u8("X1"), .name = u8("also beyond")}}));

    model.toggle(u8("C150"));
    model.toggle(u8("X9"));
    EXPECT_EQ(model.unlisted().size(), 2) << "an unticked one keeps its row";
    // Listed channels come first, in listing order and with their listed names, then the unlisted
    // ones that are still ticked: C5, C150, X1.
    EXPECT_EQ(model.answer(),
        (QList<WyrleAppResources::SlackChannel>{{.id = u8("C5"), .name = u8("ch-5")},
            {.id = u8("C150"), .name = u8("ch-150")}, {.id = u8("X1"), .name = u8("also beyond")}}));
    model.toggle(u8("X9"));
    // Ticking X9 again returns it to its saved place before X1, at index 2 of 4, rather than to
    // the end.
    EXPECT_EQ(model.answer().last(), (WyrleAppResources::SlackChannel{.id = u8("X1"), .name = u8("also beyond")}));
    EXPECT_EQ(model.answer().at(2), (WyrleAppResources::SlackChannel{.id = u8("X9"), .name = u8("beyond")}));
}

TEST_F(ResourceChooserModels, AWholeSlackListDropsChannelsItNoLongerHas)
{
    backend.on("GET", kChooserChannelsPath)
        .once(fake::Reply::json(chooserChannelList({chooserChannel(u8("C1"), u8("general"))}, false)));
    SlackChannelChooserModel model(u8("w1"), u8("acc"),
        {{.id = u8("C1"), .name = u8("general")}, {.id = u8("X9"), .name = u8("beyond")}}, *pickers);
    loadChooser(model);
    EXPECT_TRUE(model.unlisted().isEmpty());
    EXPECT_EQ(model.channelsFooter(), QString());
    // With more false the listing is complete, so X9 is known to be gone and leaves the answer.
    // With more true it would have stayed, as in the partial list above.
    EXPECT_EQ(model.answer(), (QList<WyrleAppResources::SlackChannel>{{.id = u8("C1"), .name = u8("general")}}));

    // An empty listing that also claims more: the footer says that no channels can be seen, so
    // emptiness is decided ahead of the more flag.
    backend.on("GET", kChooserChannelsPath).always(fake::Reply::json(chooserChannelList({}, true)));
    SlackChannelChooserModel empty(u8("w1"), u8("acc"), {}, *pickers);
    loadChooser(empty);
    EXPECT_EQ(empty.channelsFooter(), u8("This account can't see any channels."));
}

} // namespace
} // namespace quorell::test
