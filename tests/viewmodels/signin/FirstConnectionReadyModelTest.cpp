/*
 * Runs the first-connection check over the real client against a fake backend and compares the
 * state reached, the text spoken and the requests sent. Replies are queued on the backend before a
 * model starts; the model is then driven by appeared() or retry(), and the event loop is pumped
 * until its state leaves checking. The backend and the announcer belong to the fixture, so models
 * made in one test share them, and a loop has to clear what it compares on each pass.
 */
#include "viewmodels/signin/FirstConnectionReadyModel.h"

#include "models/workspace/Role.h"
#include "tests/viewmodels/signin/FirstConnectionReadyFixture.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using namespace Qt::StringLiterals;

using FirstConnectionState = FirstConnectionReadyModel::State;

const QByteArray kFirstConnectionOmbryPath = QByteArrayLiteral("/api/v1/roles/personal-ombry");
// Expected whichever connection member the record lacks: a missing account, provider or model all
// give this same text.
const QString kFirstConnectionNotReadyText =
    QStringLiteral("Ombry can't answer yet. Ombry has no AI model to answer with yet.");
// Expected for every way the check itself can fail here: an error status, a body that is not JSON,
// a record without its id, nobody signed in, or a cancelled check, which keeps the state but is
// not spoken.
const QString kFirstConnectionCheckFailedText = QStringLiteral(
    "Ombry can't answer yet. Quorell couldn't check Ombry's connection. Check your connection and try again.");

// Ombry's agent record with the given connection members; an absent value
// leaves its member out.
QJsonObject firstConnectionRecord(std::optional<QString> accountId, std::optional<QString> provider,
    std::optional<QString> model)
{
    // These members are in every record the helper builds, so a record differs only in its
    // connection members. The id matters most: a record without it counts as a failed check, not
    // as one that is not ready.
    QJsonObject role{{QStringLiteral("id"), QStringLiteral("role-ombry")},
        {QStringLiteral("wyrle_id"), QStringLiteral("w-1")}, {QStringLiteral("name"), QStringLiteral("Ombry")},
        {QStringLiteral("created_by"), QStringLiteral("u-1")},
        {QStringLiteral("created_at"), QStringLiteral("2025-01-06T09:00:00Z")},
        {QStringLiteral("updated_at"), QStringLiteral("2025-01-06T09:00:00Z")}};
    // Tests whether the optional holds a value, not whether the string has content. An empty
    // string is still inserted, and the "empty strings" row relies on that to reach ready.
    if (accountId)
        role.insert(QStringLiteral("provider_account_id"), *accountId);
    if (provider)
        role.insert(QStringLiteral("provider"), *provider);
    if (model)
        role.insert(QStringLiteral("model"), *model);
    return role;
}

// Adds model creation and the common wait to the fixture that wires the services.
class FirstConnectionReadyModelTest : public test::FirstConnectionReadyFixture
{
protected:
    // Each call runs dependencies(), which replaces the account session and points accounts at a
    // new service but keeps the one RoleService. signedIn is read at that moment, so a test that
    // changes it must do so before calling this. The loops below keep one model per pass for the
    // same reason.
    std::unique_ptr<FirstConnectionReadyModel> makeModel(std::optional<QString> accountId = std::nullopt)
    {
        return std::make_unique<FirstConnectionReadyModel>(dependencies(), std::move(accountId));
    }

    // Shows the screen and waits for its check to end.
    FirstConnectionState checkOnAppearance(FirstConnectionReadyModel &model)
    {
        model.appeared();
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and this
        // function returns a state. If the wait gives up, the caller gets checking back and its
        // own comparison fails too.
        EXPECT_TRUE(test::pumpUntil([&] { return model.state().kind != FirstConnectionState::Kind::checking; }));
        return model.state();
    }
};

// One row of the table: the reply served to the single request, the state it must lead to, and the
// text that must be both spoken and returned by announcementText().
struct FirstConnectionReplyCase
{
    const char *name;
    fake::Reply reply;
    FirstConnectionState expected;
    QString announced;
};

// A record with all three connection members is ready, one that lacks any of them is not ready,
// and a reply that yields no usable record is a failed check. The last two must stay apart,
// because they tell the user different things.
TEST_F(FirstConnectionReadyModelTest, TheAgentRecordDecidesWhatTheScreenSays)
{
    // In the first row the slug "openai" becomes the display name "OpenAI", while the model name
    // "gpt-4o" passes through unchanged. A slug that is not found is shown as it came, so "OPENAI"
    // gives "OPENAI is connected".
    const FirstConnectionReplyCase cases[] = {
        {"complete", fake::Reply::json(firstConnectionRecord(u"acc-1"_s, u"openai"_s, u"gpt-4o"_s)),
            FirstConnectionState::ready(u"OpenAI"_s, u"gpt-4o"_s), u"OpenAI is connected"_s},
        {"no provider account", fake::Reply::json(firstConnectionRecord(std::nullopt, u"openai"_s, u"gpt-4o"_s)),
            FirstConnectionState::notReady(), kFirstConnectionNotReadyText},
        {"no provider", fake::Reply::json(firstConnectionRecord(u"acc-1"_s, std::nullopt, u"gpt-4o"_s)),
            FirstConnectionState::notReady(), kFirstConnectionNotReadyText},
        {"no model", fake::Reply::json(firstConnectionRecord(u"acc-1"_s, u"openai"_s, std::nullopt)),
            FirstConnectionState::notReady(), kFirstConnectionNotReadyText},
        // Present counts, however empty.
        {"empty strings", fake::Reply::json(firstConnectionRecord(u""_s, u""_s, u""_s)),
            FirstConnectionState::ready(u""_s, u""_s), u" is connected"_s},
        // The catalog is asked by exact slug.
        {"slug in other case", fake::Reply::json(firstConnectionRecord(u"acc-1"_s, u"OPENAI"_s, u"m-1"_s)),
            FirstConnectionState::ready(u"OPENAI"_s, u"m-1"_s), u"OPENAI is connected"_s},
        {"slug the catalog lacks", fake::Reply::json(firstConnectionRecord(u"acc-1"_s, u"mystery-ai"_s, u"m-1"_s)),
            FirstConnectionState::ready(u"mystery-ai"_s, u"m-1"_s), u"mystery-ai is connected"_s},
        {"401", fake::Reply::json(QJsonObject{{u"detail"_s, u"Not authenticated"_s}}, 401),
            FirstConnectionState::checkFailed(), kFirstConnectionCheckFailedText},
        {"500", fake::Reply::json(QJsonObject{{u"detail"_s, u"boom"_s}}, 500), FirstConnectionState::checkFailed(),
            kFirstConnectionCheckFailedText},
        {"bad JSON", fake::Reply::text(QByteArrayLiteral("{\"id\": "), QByteArrayLiteral("application/json")),
            FirstConnectionState::checkFailed(), kFirstConnectionCheckFailedText},
        {"record without its id", fake::Reply::json(QJsonObject{{u"provider"_s, u"openai"_s}}),
            FirstConnectionState::checkFailed(), kFirstConnectionCheckFailedText},
    };
    for (const FirstConnectionReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Requests and spoken texts gather in fixture members. Without clearing them here and
        // below, the second row would be compared with the first row's leftovers as well.
        backend.clearRequests();
        backend.on("GET", kFirstConnectionOmbryPath).once(c.reply);
        announcer = {};
        // An account is known in every row, so an initialisation would be possible. The target
        // checked below therefore shows that appearing alone does not start one.
        const auto model = makeModel(u"acc-1"_s);

        // A new model reports checking before any check runs, so this state alone does not mean
        // that a request is on its way.
        EXPECT_EQ(model->state(), FirstConnectionState::checking()) << "before the screen appears";
        const FirstConnectionState state = checkOnAppearance(*model);

        EXPECT_EQ(state, c.expected);
        EXPECT_EQ(announcer.texts(), QStringList{c.announced});
        EXPECT_EQ(model->announcementText(), c.announced);
        const fake::Request &request = sent();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target, kFirstConnectionOmbryPath) << "no account initialisation on appearance";
        EXPECT_EQ(request.header("Authorization"), "Bearer id-token-1");
        EXPECT_FALSE(request.hasHeader("X-Wyrle-Key")) << "the account key is not sent";
        EXPECT_TRUE(keyAsked.isEmpty()) << "the account key is not even read";
    }
}

TEST_F(FirstConnectionReadyModelTest, NobodySignedInFailsTheCheckWithoutARequest)
{
    // Must come before makeModel(), which reads signedIn while it builds the account session.
    signedIn.reset();
    const auto model = makeModel();
    EXPECT_EQ(checkOnAppearance(*model), FirstConnectionState::checkFailed());
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(FirstConnectionReadyModelTest, TryAgainInitialisesTheKnownAccountFirstAndIgnoresItsFailure)
{
    // The replies are served in order: the first check finds no account and ends as not ready, the
    // check after the retry finds a full record.
    backend.on("GET", kFirstConnectionOmbryPath)
        .once(fake::Reply::json(firstConnectionRecord(std::nullopt, u"openai"_s, u"gpt-4o"_s)))
        .once(fake::Reply::json(firstConnectionRecord(u"acc/1"_s, u"anthropic"_s, u"claude"_s)));
    // The initialisation fails with 500, yet the retry must go on to the second check and end as
    // ready.
    backend.on("POST", "/api/v1/provider-accounts/{id}/initialize")
        .once(fake::Reply::json(QJsonObject{{u"detail"_s, u"not yet"_s}}, 500));
    const auto model = makeModel(u"acc/1"_s);
    ASSERT_EQ(checkOnAppearance(*model), FirstConnectionState::notReady());

    // Connected only after the first check has ended, so the list holds the retry's changes alone.
    // A failed initialisation that showed through would add an entry between checking and ready.
    QList<FirstConnectionState> seen;
    QObject::connect(model.get(), &FirstConnectionReadyModel::changed, [&] { seen.append(model->state()); });
    model->retry();
    ASSERT_TRUE(test::pumpUntil([&] { return model->state().kind == FirstConnectionState::Kind::ready; }));

    EXPECT_EQ(seen,
        (QList<FirstConnectionState>{FirstConnectionState::checking(),
            FirstConnectionState::ready(u"Anthropic Claude"_s, u"claude"_s)}));
    const QList<fake::Request> &requests = backend.requests();
    // The appearance's GET comes first, then the retry's POST, then its GET. The slash in "acc/1"
    // has to arrive as %2F, or it would split the id into two path segments.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].target, "/api/v1/provider-accounts/acc%2F1/initialize");
    EXPECT_EQ(requests[2].target, kFirstConnectionOmbryPath);
    EXPECT_EQ(announcer.texts(), (QStringList{kFirstConnectionNotReadyText, u"Anthropic Claude is connected"_s}))
        << "nothing is spoken for checking";
}

// The initialisation goes through the app's account service, whose list of
// connections then comes afresh.
TEST_F(FirstConnectionReadyModelTest, AnAnsweredInitialisationRenewsTheAccountList)
{
    backend.on("GET", kFirstConnectionOmbryPath)
        .always(fake::Reply::json(firstConnectionRecord(u"acc-1"_s, u"anthropic"_s, u"claude"_s)));
    backend.on("POST", "/api/v1/provider-accounts/{id}/initialize")
        .always(
            fake::Reply::json(QJsonObject{{u"status"_s, u"initialized"_s}, {u"provider_account_id"_s, u"acc-1"_s}}));
    backend.on("GET", "/api/v1/provider-accounts").always(fake::Reply::json(QJsonArray()));
    const auto model = makeModel(u"acc-1"_s);
    ASSERT_EQ(checkOnAppearance(*model), FirstConnectionState::ready(u"Anthropic Claude"_s, u"claude"_s));
    // The first listing costs one GET. The listing after the retry must cost another, so the count
    // of 2 at the end would not be reached if the earlier list were handed out again.
    ASSERT_TRUE(test::runTask(accounts->listAccounts()).isEmpty());

    model->retry();
    // The state was ready before the retry too, so the wait also counts the record requests. The
    // second one shows that the answer belongs to the retry.
    ASSERT_TRUE(test::pumpUntil([&] {
        return backend.requests("GET", kFirstConnectionOmbryPath).size() == 2
            && model->state().kind == FirstConnectionState::Kind::ready;
    }));
    test::runTask(accounts->listAccounts());
    EXPECT_EQ(backend.requests("GET", "/api/v1/provider-accounts").size(), 2);
}

TEST_F(FirstConnectionReadyModelTest, TryAgainWithoutAnAccountOnlyAsksAgainAndSpeaksTheSameResultAgain)
{
    backend.on("GET", kFirstConnectionOmbryPath).always(fake::Reply::json(QJsonObject{{u"detail"_s, u"down"_s}}, 503));
    const auto model = makeModel();
    ASSERT_EQ(checkOnAppearance(*model), FirstConnectionState::checkFailed());

    // retry() sets checking before it returns. Otherwise the wait below could end at once on the
    // old checkFailed.
    model->retry();
    EXPECT_EQ(model->state(), FirstConnectionState::checking()) << "set before the first wait";
    ASSERT_TRUE(test::pumpUntil([&] { return model->state().kind != FirstConnectionState::Kind::checking; }));

    EXPECT_EQ(model->state(), FirstConnectionState::checkFailed());
    // One GET for each check. With no account id there is nothing to initialise, so no POST comes
    // between them.
    EXPECT_EQ(backend.requests().size(), 2);
    EXPECT_EQ(backend.requests().last().target, kFirstConnectionOmbryPath);
    // The second result equals the first and is still spoken, so a user who tries again hears an
    // answer each time.
    EXPECT_EQ(announcer.texts(), (QStringList{kFirstConnectionCheckFailedText, kFirstConnectionCheckFailedText}));
}

TEST_F(FirstConnectionReadyModelTest, LeavingTheScreenCancelsItsCheckIntoAFailureThatIsNotSpoken)
{
    // The gate keeps the reply back until release(), which holds the check in flight for as long
    // as the test needs.
    const std::shared_ptr<fake::Gate> held = backend.on("GET", kFirstConnectionOmbryPath).hold();
    const auto model = makeModel();
    model->appeared();
    // Leaving before the request has arrived would cancel a check the backend never saw, and the
    // disconnect expected further down could not be observed.
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    EXPECT_EQ(model->state(), FirstConnectionState::checking());

    model->disappeared();
    ASSERT_TRUE(test::pumpUntil([&] { return model->state().kind != FirstConnectionState::Kind::checking; }));

    EXPECT_EQ(model->state(), FirstConnectionState::checkFailed());
    EXPECT_TRUE(announcer.texts().isEmpty());
    // The cancellation reaches the connection itself: the backend sees its client go away instead
    // of waiting with a reply nobody wants.
    EXPECT_TRUE(test::pumpUntil([&] { return held->clientDisconnected(); }));
    held->release(fake::Reply::json(firstConnectionRecord(u"a"_s, u"openai"_s, u"m"_s)));
}

TEST_F(FirstConnectionReadyModelTest, AScreenDeletedMidCheckIsLeftAlone)
{
    // Appearance and retry are separate ways into a check, so both are cut off. No account id is
    // given, so the retry goes straight to the GET and the same gate catches it.
    for (const bool retried : {false, true}) {
        SCOPED_TRACE(retried ? "retry" : "appearance");
        backend.clearRequests();
        const std::shared_ptr<fake::Gate> held = backend.on("GET", kFirstConnectionOmbryPath).hold();
        auto model = makeModel();
        retried ? model->retry() : model->appeared();
        ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));

        // The model goes while its request is held, and the reply is released only afterwards.
        // Pumping then lets any work still waiting run, which must neither use the deleted model
        // nor speak.
        model.reset();
        held->release(fake::Reply::json(firstConnectionRecord(u"a"_s, u"openai"_s, u"m"_s)));
        test::pumpEvents();
        EXPECT_TRUE(announcer.texts().isEmpty());
    }
}

} // namespace
} // namespace quorell
