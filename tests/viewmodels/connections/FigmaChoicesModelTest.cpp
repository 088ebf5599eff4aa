/*
 * Checks how Figma files and projects are chosen for a wyrle's agents, and which sentences a user
 * gets when that fails. A link goes to the resolve route of a fake backend, whose answer names a
 * file or a folder; the model then saves both lists through the connections model, and the
 * deferred manager records that save. Tests follow the outcome through the phase, the error, the
 * announcements and the recorded body. Apps must be loaded before a model is made, because it
 * starts from their binding. Time moves only when a test advances the clock.
 */
#include "viewmodels/connections/FigmaChoicesModel.h"

#include "api/client/APIError.h"
#include "platform/net/TransportError.h"
#include "services/wyrles/WyrleResourcePickers.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/connections/WyrleConnectedAppsFixture.h"
#include "tools/fakebackend/Gate.h"
#include "viewmodels/connections/FigmaChoiceTexts.h"

#include <QtCore/QJsonDocument>

#include <memory>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// The route is registered as a pattern, so {id} stays as written and a request for w1 still meets
// it.
const QByteArray kFigmaResolvePath = QByteArrayLiteral("/api/v1/wyrles/{id}/connected-apps/figma/resolve");

// The binding and the account share one id, so the account behind the binding can be found.
// Whether it was connected with a token is stored on the account only. Seeding again with another
// id plays a switch of accounts.
WyrleConnectedApps figmaChoicesApps(const QString &accountId, WyrleAppResources resources, bool withToken = true)
{
    return WyrleConnectedApps{
        .bindings = {{.provider = u8("figma"),
            .connectedAccountId = accountId,
            .displayName = u8("Ada"),
            .accountStatus = u8("connected"),
            .resourceConfig = std::move(resources)}},
        .accounts = {{.id = accountId,
            .provider = u8("figma"),
            .displayName = u8("Ada"),
            .status = u8("connected"),
            .connectedWithToken = withToken}},
    };
}

// The message matters for a 409, where its wording picks the outcome.
std::exception_ptr figmaHttpFailure(int status, std::optional<QString> message = std::nullopt)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::move(message)}));
}

TEST(FigmaChoiceTexts, ResolveFailuresAreToldInTheirOrder)
{
    const QString unanswered = u8("Figma didn't answer. Try again.");
    const QString token =
        u8("Projects need a personal access token. Use a Token Instead… below, then add the link again.");
    // A 409 is sorted by its message, and the token wording is looked for first: "Figma refused
    // the personal access token" is a token problem, not a refusal. The match heeds case, so
    // "Figma Refused" counts as no answer, as does a 409 without a message.
    const struct
    {
        std::exception_ptr failure;
        // Empty for a refusal, because the failure alone can't tell a rejected token from a
        // sign-out. The model reloads first and chooses the sentence then.
        QString sentence;
        bool refused;
    } cases[] = {
        {figmaHttpFailure(404), u8("This Figma account can't open that."), false},
        {figmaHttpFailure(409, u8("Projects need a personal access token")), token, false},
        {figmaHttpFailure(409, u8("Figma refused the personal access token")), token, false},
        {figmaHttpFailure(409, u8("Figma refused the account")), QString(), true},
        {figmaHttpFailure(409, u8("Figma Refused")), unanswered, false},
        {figmaHttpFailure(409), unanswered, false},
        {figmaHttpFailure(422), u8("That isn't a Figma file or project link."), false},
        {figmaHttpFailure(500), unanswered, false},
        {std::make_exception_ptr(APIError(apierror::Unauthorized{})), unanswered, false},
        {std::make_exception_ptr(net::TransportError(net::TransportError::Code::timedOut)), unanswered, false},
        {std::make_exception_ptr(std::runtime_error("x")), unanswered, false},
    };
    for (const auto &row : cases) {
        const FigmaResolveFailure failure = figmaResolveFailure(row.failure);
        EXPECT_EQ(failure.sentence, row.sentence) << row.sentence.toStdString();
        EXPECT_EQ(failure.refused, row.refused) << row.sentence.toStdString();
    }
}

TEST(FigmaChoiceTexts, TheProjectsFooterFollowsTheTokenAndWhatIsChosen)
{
    const QString explanation = u8("Figma doesn't let apps you sign in to list a project's files. With a token from "
                                   "this Figma account, agents here reach the projects chosen here.");
    const QString nothing = u8("Nothing is chosen, so agents in Studio can't open any Figma file.");
    const QString onlyProjects = u8(
        "Only projects are chosen, and this account can't reach them, so agents in Studio can't open any Figma file.");
    // In these rows the explanation appears wherever the token is missing. The second sentence
    // appears when nothing can be opened: nothing is chosen, or only projects are and there is no
    // token. A chosen file is enough to leave it out.
    const struct
    {
        bool files, projects, token;
        QString first, second;
    } cases[] = {
        {false, false, true, QString(), nothing},
        {false, false, false, explanation, nothing},
        {false, true, false, explanation, onlyProjects},
        {false, true, true, QString(), QString()},
        {true, true, false, explanation, QString()},
        {true, false, true, QString(), QString()},
    };
    for (const auto &row : cases) {
        const FigmaProjectsFooter footer = figmaProjectsFooter(u8("Studio"), row.files, row.projects, row.token);
        EXPECT_EQ(footer.tokenExplanation, row.first) << row.files << row.projects << row.token;
        EXPECT_EQ(footer.reach, row.second) << row.files << row.projects << row.token;
    }
}

// Joins the fake HTTP backend, which answers resolve requests, with a deferred manager, which
// answers loads and saves, so a test can let either side fail alone.
class FigmaChoicesModelTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        // Has to come first, as the pickers are built on the client that the base provides.
        APIClientFixture::SetUp();
        pickers = std::make_unique<WyrleResourcePickers>(*client);
        seed(figmaChoicesApps(u8("acc-1"), {}));
    }

    void TearDown() override
    {
        // Ends the calls still waiting and moves the clock past the two seconds that a finished
        // phase is shown. Coroutines left over then run out here, while the members they use are
        // still alive.
        manager.appChanges.failWaiting(connectionsCancellation());
        manager.appLoads.failWaiting(connectionsCancellation());
        clock.advance(std::chrono::seconds(3));
        pumpEvents();
    }

    // The page's model shows apps, and every later reload answers with them.
    void seed(const WyrleConnectedApps &apps)
    {
        // Captured by value, because this reply is kept for later reloads, when the caller's apps
        // may be gone.
        manager.appLoads.autoReply = [apps](const QString &) { return std::optional<WyrleConnectedApps>(apps); };
        runTask(connections.load());
    }

    // Works only after a seed() with a figma binding, since that binding is dereferenced here.
    std::shared_ptr<FigmaChoicesModel> make()
    {
        return FigmaChoicesModel::make(u8("w1"), *connections.binding(u8("figma")), connections,
            {.pickers = *pickers, .clock = clock, .announcer = announcer});
    }

    // Every resolve request gets this answer whatever link it carried, so the kind alone decides
    // whether the files or the folders are touched.
    void resolveTo(const char *kind, const char *id, const char *name)
    {
        backend.on("POST", kFigmaResolvePath)
            .always(fake::Reply::json(QJsonObject{{u8("kind"), u8(kind)}, {u8("id"), u8(id)}, {u8("name"), u8(name)}}));
    }

    // Waits for either outcome, so a failed add ends the wait as well and the caller checks which
    // it was. An ASSERT in here leaves only this helper, not the test that called it.
    void addLink(FigmaChoicesModel &model, const QString &link)
    {
        model.setLink(link);
        model.add();
        ASSERT_TRUE(pumpUntil(
            [&] { return model.addPhase() == ActionPhase::succeeded || model.addPhase() == ActionPhase::failed; }));
    }

    // A recorded save is three words and then the JSON body, parted by blanks. section() from
    // index 3 takes all the rest, so blanks inside the body, as in a name like "A again", survive.
    // Needs at least one save, because last() must have an entry.
    QJsonObject savedResources() const
    {
        const QString save = manager.appChanges.argsSent().last();
        const QJsonObject body = QJsonDocument::fromJson(save.section(u8(" "), 3).toUtf8()).object();
        return body.value(u8("resource_config")).toObject();
    }

    std::unique_ptr<WyrleResourcePickers> pickers;
    DeferredConnectionsManager manager;
    RecordedSurfaceViews analytics;
    // Declared after the manager and the analytics it is built on, so it is destroyed before them.
    WyrleConnectedAppsModel connections{u8("w1"), {.manager = manager, .analytics = analytics.service()}};
    RecordingAnnouncer announcer;
};

TEST_F(FigmaChoicesModelTest, AFileIsAddedWithBothListsSavedAndThePhaseReturnsToIdle)
{
    resolveTo("file", "K1", "Logo");
    // The optional holds a null exception pointer, which means the save succeeds at once; a real
    // exception there makes it fail.
    manager.appChanges.autoReply = [](const QString &) { return std::optional<std::exception_ptr>(nullptr); };
    const auto model = make();
    model->setLink(u8("  https://figma.com/file/K1/Logo \n"));
    EXPECT_TRUE(model->canAdd());
    model->add();
    EXPECT_FALSE(model->canAdd()) << "one add at a time";
    ASSERT_TRUE(pumpUntil([&] { return model->addPhase() == ActionPhase::succeeded; }));
    // The request names the account chosen here, and the link has lost the blanks and the line
    // break it was typed with.
    EXPECT_EQ(QJsonDocument::fromJson(sent().body).object(),
        (QJsonObject{{u8("expected_account_id"), u8("acc-1")}, {u8("link"), u8("https://figma.com/file/K1/Logo")}}));
    // The folders go out as an empty list instead of being left out, so the save states both lists
    // in full.
    EXPECT_EQ(savedResources(),
        (QJsonObject{{u8("files"), QJsonArray{QJsonObject{{u8("id"), u8("K1")}, {u8("name"), u8("Logo")}}}},
            {u8("folders"), QJsonArray()}}));
    EXPECT_EQ(model->link(), QString());
    EXPECT_EQ(announcer.texts(), QStringList{u8("Added Logo")});
    // A success is shown for two seconds, and the phase goes back only because the clock is moved
    // by that much.
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(pumpUntil([&] { return model->addPhase() == ActionPhase::idle; }));
}

TEST_F(FigmaChoicesModelTest, AProjectGoesToTheFoldersAndOneAlreadyChosenSavesNothing)
{
    seed(figmaChoicesApps(u8("acc-1"),
        {.folders = QList<WyrleAppResources::FigmaFolder>{{.id = u8("P1"), .name = u8("Site")}}}));
    // The link resolves to P1, which is already among the folders. The add still counts as a
    // success and clears the link, but with nothing new there is no save and no announcement.
    resolveTo("folder", "P1", "Site");
    const auto model = make();
    addLink(*model, u8("https://figma.com/files/project/P1"));
    EXPECT_EQ(model->addPhase(), ActionPhase::succeeded);
    EXPECT_TRUE(manager.appChanges.calls.isEmpty());
    EXPECT_TRUE(announcer.texts().isEmpty());
    EXPECT_EQ(model->link(), QString());
}

TEST_F(FigmaChoicesModelTest, BlankLinksAreRefusedButLineBreaksOnlyWaitForAdd)
{
    const auto model = make();
    model->setLink(u8(" \t "));
    EXPECT_FALSE(model->canAdd());
    // canAdd() takes only spaces and tabs for blank, so line breaks pass it. add() strips them
    // too, finds nothing left and returns without a request or a change of phase.
    model->setLink(u8("\n\n"));
    EXPECT_TRUE(model->canAdd());
    model->add();
    EXPECT_EQ(model->addPhase(), ActionPhase::idle);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(FigmaChoicesModelTest, AnAccountThatChangedMidRequestSavesNothingAndKeepsTheLink)
{
    // Holding the reply back opens a gap between request and answer in which the account can
    // change.
    const std::shared_ptr<fake::Gate> held = backend.on("POST", kFigmaResolvePath).hold();
    const auto model = make();
    model->setLink(u8("https://figma.com/file/K1"));
    model->add();
    // The request must have gone out for acc-1 before the switch; otherwise it could already carry
    // acc-2 and there would be no conflict.
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    // When the answer arrives, the connections model already shows acc-2. K1 was resolved for
    // acc-1, so the model must not save it for the new account.
    seed(figmaChoicesApps(u8("acc-2"), {}));
    held->release(
        fake::Reply::json(QJsonObject{{u8("kind"), u8("file")}, {u8("id"), u8("K1")}, {u8("name"), u8("x")}}));
    ASSERT_TRUE(pumpUntil([&] { return model->addPhase() == ActionPhase::failed; }));
    EXPECT_EQ(model->addError(), u8("The Figma account chosen here changed. Try again."));
    EXPECT_EQ(announcer.texts(), QStringList{u8("The Figma account chosen here changed. Try again.")});
    // The link stays, so the user can try again without typing it anew.
    EXPECT_EQ(model->link(), u8("https://figma.com/file/K1"));
    EXPECT_TRUE(manager.appChanges.calls.isEmpty());
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(pumpUntil([&] { return model->addPhase() == ActionPhase::idle; }));
    EXPECT_TRUE(model->addError()) << "the error stays until the next add";
}

TEST_F(FigmaChoicesModelTest, ARefusalReloadsToTellATokenFromASignOut)
{
    backend.on("POST", kFigmaResolvePath)
        .always(fake::Reply::json(QJsonObject{{u8("detail"), u8("Figma refused the request")}}, 409));
    // The refusal is the same in each row and only the reloaded apps differ. The last row also has
    // a token, yet the changed account is what gets told, so the account is compared before the
    // token is looked at.
    const struct
    {
        WyrleConnectedApps afterReload;
        QString sentence;
    } cases[] = {
        {figmaChoicesApps(u8("acc-1"), {}, true),
            u8("Figma refused this account's token. Replace the token, then add the link again.")},
        {figmaChoicesApps(u8("acc-1"), {}, false),
            u8("Figma signed this account out. Sign in again, then add the link again.")},
        {figmaChoicesApps(u8("acc-9"), {}, true), u8("The Figma account chosen here changed. Try again.")},
    };
    for (const auto &row : cases) {
        // Back to acc-1 for each row, so that none starts from what the one before had loaded.
        seed(figmaChoicesApps(u8("acc-1"), {}));
        const auto model = make();
        const qsizetype loadsBefore = manager.appLoads.calls.size();
        // Set after seed() and make(), so only the reload that the refusal causes sees these apps.
        // Counting the loads just before keeps the seed's own load out of the sum.
        manager.appLoads.autoReply = [apps = row.afterReload](const QString &) {
            return std::optional<WyrleConnectedApps>(apps);
        };
        addLink(*model, u8("https://figma.com/file/K1"));
        EXPECT_EQ(manager.appLoads.calls.size(), loadsBefore + 1);
        EXPECT_EQ(model->addError(), row.sentence);
    }
}

TEST_F(FigmaChoicesModelTest, AFailedSaveSaysItCouldNotBeAdded)
{
    resolveTo("file", "K1", "Logo");
    // The link resolves and only the save fails, which has to give the sentence about adding and
    // not one about Figma's answer.
    manager.appChanges.autoReply = [](const QString &) {
        return std::optional<std::exception_ptr>(connectionsFailure(500));
    };
    const auto model = make();
    addLink(*model, u8("https://figma.com/file/K1"));
    EXPECT_EQ(model->addError(), u8("That couldn't be added. Try again."));
    EXPECT_EQ(model->link(), u8("https://figma.com/file/K1"));
}

TEST_F(FigmaChoicesModelTest, RemovingTakesEveryEntryOfTheIdAndTellsAFailureOnce)
{
    // K1 is listed twice under different names. Removal goes by id, so both entries go and only K2
    // is saved; the name passed in serves the announcement "Removed A".
    seed(figmaChoicesApps(u8("acc-1"),
        {.files = QList<WyrleAppResources::DriveFile>{{.id = u8("K1"), .name = u8("A")},
             {.id = u8("K2"), .name = u8("B")}, {.id = u8("K1"), .name = u8("A again")}}}));
    manager.appChanges.autoReply = [](const QString &) { return std::optional<std::exception_ptr>(nullptr); };
    const auto model = make();
    int failures = 0;
    model->remove(FigmaChoicesModel::Kind::file, u8("K1"), u8("A"), [&failures] { ++failures; });
    // remove() returns before its save has ended, so the announcement is what shows that it is
    // done.
    ASSERT_TRUE(pumpUntil([&] { return announcer.texts() == QStringList{u8("Removed A")}; }));
    EXPECT_EQ(savedResources(),
        (QJsonObject{{u8("files"), QJsonArray{QJsonObject{{u8("id"), u8("K2")}, {u8("name"), u8("B")}}}},
            {u8("folders"), QJsonArray()}}));

    manager.appChanges.autoReply = [](const QString &) {
        return std::optional<std::exception_ptr>(connectionsFailure(409));
    };
    model->remove(FigmaChoicesModel::Kind::file, u8("K2"), u8("B"), [&failures] { ++failures; });
    // A count of exactly 1 covers both removals: the one that worked never called back, and the
    // one that failed did so once.
    ASSERT_TRUE(pumpUntil([&] { return failures == 1; }));
    // The failed removal goes to the callback only, so nothing claims that B was removed.
    EXPECT_EQ(announcer.texts(), QStringList{u8("Removed A")});
}

} // namespace
} // namespace quorell::test
