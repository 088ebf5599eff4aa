/*
 * Drives the token sheet's model through whole saves: a token goes in, a POST reaches the scripted
 * backend, and the answer comes back as a message, a change notice, a saved signal and an
 * analytics outcome. Tests get their model from make(), which also starts the attempt the model
 * reports to, and script the reply before saving. A successful save clears the token and posts the
 * change; a failed one keeps the token so the user can try again. A running save keeps the model
 * alive, so closing the sheet does not stop it.
 */
#include "viewmodels/connectedapps/FigmaTokenSheetModel.h"

#include "api/connectedapps/ConnectedAppsNotifications.h"
#include "base/notify/NotificationBus.h"
#include "tests/support/TestText.h"
#include "tests/services/ClientServicesFixture.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tools/fakebackend/Gate.h"
#include "viewmodels/connectedapps/ConnectedAppTokenRequest.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

const QByteArray kFigmaTokenPath = QByteArrayLiteral("/api/v1/connected-apps/figma/token");
// Distinctive text, so that a search through announcements and event values finds it if it leaks.
const QString kFigmaSecret = QStringLiteral("figd_s3cr3t-token");

// These fields are enough for the client to read an account. A reply with only the id, used
// further down, is not.
QJsonObject figmaAccountJson()
{
    return QJsonObject{{QStringLiteral("id"), QStringLiteral("acc-fig")},
        {QStringLiteral("provider"), QStringLiteral("figma")}, {QStringLiteral("display_name"), QStringLiteral("Ada")},
        {QStringLiteral("status"), QStringLiteral("connected")}, {QStringLiteral("scopes"), QJsonArray()}};
}

// Without a detail the body is empty, which is a different case from JSON holding an unexpected
// message.
fake::Reply figmaRefusal(int status, const std::optional<QString> &detail)
{
    if (!detail)
        return fake::Reply::empty(status);
    return fake::Reply::json(QJsonObject{{QStringLiteral("detail"), *detail}}, status);
}

// The model over the real client against the fake backend, the real
// analytics service and the bus; the sheet's closing is closed().
class FigmaTokenSheetModelTest : public ClientServicesFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        // Each notice adds one entry, even when it names no wyrle, so the size of the list is the
        // number of notices.
        bus.observe<ConnectedAppsDidChange>(&bus,
            [this](const ConnectedAppsDidChange &n) { changes.append(n.wyrleId); });
    }

    void TearDown() override
    {
        // The model goes first, and pending events then run while the bus, the analytics and the
        // client still exist.
        model.reset();
        pumpEvents();
    }

    // An expected account id turns the sheet from connecting to replacing. Each call starts a new
    // attempt and lets go of the previous model, so a reference returned earlier must not be used
    // after it. The recorded saves, changes and outcomes carry on across calls.
    FigmaTokenSheetModel &make(std::optional<QString> wyrleId = std::nullopt,
        std::optional<QString> expectedAccountId = std::nullopt)
    {
        attempt = analytics.service.startFeatureAttempt(FeatureAction::connectionsConnect,
            AnalyticsEntryPoint::settingsPane, std::nullopt);
        const ConnectedAppTokenRequest request{.provider = QStringLiteral("figma"),
            .wyrleId = std::move(wyrleId),
            .expectedAccountId = std::move(expectedAccountId),
            .attempt = attempt};
        model = FigmaTokenSheetModel::make(request,
            {.accounts = appAccounts(), .analytics = analytics.service, .notifications = bus, .announcer = announcer});
        QObject::connect(model.get(), &FigmaTokenSheetModel::saved, [this] { ++saves; });
        return *model;
    }

    // Saves and waits for the save to settle.
    void saveAndSettle()
    {
        // The saving flag must be set before save() returns. Otherwise the wait below could end
        // before the request had even begun.
        model->save();
        EXPECT_TRUE(model->isSaving());
        EXPECT_TRUE(pumpUntil([&] { return !model->isSaving(); }));
    }

    // Reads the latest request, so at least one must have been sent.
    QJsonObject sentBody() const { return QJsonDocument::fromJson(backend.requests().last().body).object(); }

    // Ids come in the order the attempts were finished, which lets a test tell whether a retry
    // reported to the attempt it was handed or to another.
    QStringList attemptIdsFinished() const
    {
        QStringList ids;
        for (const RecordingAnalyticsClient::Event &event : analytics.client.named(QStringLiteral("action_result")))
            ids.append(event[QStringLiteral("attempt_id")].toPlainText());
        return ids;
    }

    RecordedAnalytics analytics{clock};
    RecordingAnnouncer announcer;
    NotificationBus bus;
    FeatureAttempt attempt;
    std::shared_ptr<FigmaTokenSheetModel> model;
    // Optional entries keep "told, but without a wyrle" apart from "not told", which leaves the
    // list empty.
    QList<std::optional<QString>> changes;
    int saves = 0;
};

TEST_F(FigmaTokenSheetModelTest, EachModeHasItsOwnWordsAndTheScopesStayInOrder)
{
    const FigmaTokenSheetModel &connect = make();
    EXPECT_FALSE(connect.replacesToken());
    EXPECT_EQ(connect.title(), QStringLiteral("Connect Figma"));
    EXPECT_EQ(connect.confirmTitle(), QStringLiteral("Connect"));
    EXPECT_EQ(connect.helpText(),
        QStringLiteral("Create a personal access token in Figma under Settings › Security. It works until the expiry "
                       "you set there, and you can revoke it in Figma at any time. Quorell stores it encrypted and "
                       "never shows it again."));
    // This call replaces the model behind connect, so the checks on connect have to come before
    // it.
    const FigmaTokenSheetModel &replace = make(std::nullopt, QStringLiteral("acc-fig"));
    EXPECT_EQ(replace.title(), QStringLiteral("Use a New Token"));
    EXPECT_EQ(replace.confirmTitle(), QStringLiteral("Save"));
    EXPECT_TRUE(replace.helpText().startsWith(QStringLiteral(
        "Create a personal access token in Figma under Settings › Security, from this same Figma account. It works")));

    QStringList scopes;
    for (const FigmaTokenSheetModel::Scope &scope : FigmaTokenSheetModel::scopes())
        scopes.append(scope.scope);
    // The order is part of the check: the read scopes come first and the one write scope last,
    // which the next check relies on.
    EXPECT_EQ(scopes,
        (QStringList{u8("current_user:read"), u8("file_content:read"), u8("file_metadata:read"),
            u8("file_versions:read"), u8("file_comments:read"), u8("folders:read"), u8("file_comments:write")}));
    EXPECT_EQ(FigmaTokenSheetModel::scopes().last().allows, QStringLiteral("posting comments, if agents may comment"));
}

TEST_F(FigmaTokenSheetModelTest, ABlankTokenCannotBeSavedAndAPastedOneIsSentTrimmed)
{
    FigmaTokenSheetModel &sheet = make();
    // A null string, plain spaces and a mix of tabs and line breaks all count as blank.
    for (const QString &blank : {QString(), u8("   "), u8(" \n\t\r\n ")}) {
        sheet.setToken(blank);
        EXPECT_FALSE(sheet.canSave()) << blank.toStdString();
    }
    backend.on("POST", kFigmaTokenPath).always(fake::Reply::json(figmaAccountJson()));
    // Only the ends are trimmed. The outer line breaks and spaces go, while the space and the tab
    // inside stay, which leaves "figd_a b\tc" in the request.
    sheet.setToken(u8("\n  figd_a b\tc  \n"));
    EXPECT_TRUE(sheet.canSave());
    saveAndSettle();
    // No wyrle and no account: neither key is sent, the notification carries none.
    EXPECT_EQ(sentBody(), (QJsonObject{{u8("token"), u8("figd_a b\tc")}}));
    // One entry holding nullopt: the change was announced once. An empty list would mean it was
    // not announced at all.
    EXPECT_EQ(changes, (QList<std::optional<QString>>{std::nullopt}));
    EXPECT_EQ(saves, 1);
    // The token is dropped once it is stored, so it does not linger in the sheet.
    EXPECT_EQ(sheet.token(), QString());
    EXPECT_EQ(analytics.outcomes(), QStringList{u8("success")});
}

TEST_F(FigmaTokenSheetModelTest, AReplacementForAWyrleNamesBothAndTellsThatWyrle)
{
    FigmaTokenSheetModel &sheet = make(u8("w-1"), u8("acc-fig"));
    backend.on("POST", kFigmaTokenPath).always(fake::Reply::json(figmaAccountJson()));
    sheet.setToken(kFigmaSecret);
    saveAndSettle();
    EXPECT_EQ(sentBody(),
        (QJsonObject{{u8("token"), kFigmaSecret}, {u8("wyrle_id"), u8("w-1")},
            {u8("expected_account_id"), u8("acc-fig")}}));
    // The reply does not mention a wyrle, so the id in the notice comes from the request the sheet
    // was opened with.
    EXPECT_EQ(changes, (QList<std::optional<QString>>{u8("w-1")}));
}

TEST_F(FigmaTokenSheetModelTest, EachFailureShowsItsSentenceAnnouncesItAndKeepsTheToken)
{
    struct Case
    {
        const char *name;
        std::function<fake::Reply()> reply;
        QString message;
    };
    const QString otherAccount =
        u8("This token belongs to a different Figma account. Create one from the account being replaced.");
    const QString changed = u8("This Figma account changed while the token was checked. Close this and try again.");
    const QString refused = u8("Figma didn't accept this token. Check that it's copied whole and hasn't expired.");
    const QString noAnswer = u8("Figma or Quorell didn't answer. Try again.");
    // The status is looked at first. Only for a 409 does the detail matter, and it must contain
    // "same external account" in exactly that case: "Same External Account" gets the general
    // message. A 500 with the matching words is still treated as no answer.
    const QList<Case> cases{
        {"409 same account", [] { return figmaRefusal(409, u8("token is not for the same external account")); },
            otherAccount},
        {"409 other words", [] { return figmaRefusal(409, u8("account was replaced")); }, changed},
        {"409 case differs", [] { return figmaRefusal(409, u8("Same External Account")); }, changed},
        {"409 no message", [] { return figmaRefusal(409, std::nullopt); }, changed},
        {"400", [] { return figmaRefusal(400, u8("bad token")); }, refused},
        {"500", [] { return figmaRefusal(500, u8("same external account")); }, noAnswer},
        {"saved but unreadable",
            [] {
                // The request succeeds, but the account cannot be read from the reply. The model
                // cannot confirm what was saved, so it reports a failure and posts no change.
                return fake::Reply::json(QJsonObject{{u8("id"), u8("acc-fig")}});
            },
            noAnswer},
        {"connection lost", [] { return fake::Reply::json(figmaAccountJson()).droppingAfter(3); }, noAnswer},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new model and attempt, while the announcer and the analytics are
        // shared. That is why only their last entries are compared.
        FigmaTokenSheetModel &sheet = make(u8("w-1"), u8("acc-fig"));
        // The reply of this case has to take over from the always() reply of the case before it.
        backend.on("POST", kFigmaTokenPath).always(c.reply());
        sheet.setToken(kFigmaSecret);
        saveAndSettle();
        EXPECT_EQ(sheet.errorMessage(), c.message);
        EXPECT_EQ(announcer.texts().last(), c.message);
        // Keeping the token is what makes saving possible again straight away, without another
        // paste.
        EXPECT_EQ(sheet.token(), kFigmaSecret);
        EXPECT_TRUE(sheet.canSave());
        EXPECT_EQ(analytics.outcomes().last(), u8("failure"));
    }
    // Checked after the loop, so it covers all eight failures together, including the one where
    // the backend answered with success.
    EXPECT_TRUE(changes.isEmpty()) << "nothing was connected";
    EXPECT_EQ(saves, 0);
}

TEST_F(FigmaTokenSheetModelTest, AttemptsAreCancelledOnlyWhenNeverTriedAndARetryGetsAFreshOne)
{
    // Closed before any save.
    make().closed();
    // An attempt that was handed over but never used is closed as cancelled, so it does not stay
    // open.
    EXPECT_EQ(analytics.outcomes(), QStringList{u8("cancelled")});

    FigmaTokenSheetModel &sheet = make();
    // Kept to compare with the attempts finished later: the first save must use the handed one,
    // the retry another, since the first is already finished by its failure.
    const QString handed = attempt.id;
    backend.on("POST", kFigmaTokenPath)
        .once(figmaRefusal(400, std::nullopt))
        .always(fake::Reply::json(figmaAccountJson()));
    sheet.setToken(kFigmaSecret);
    saveAndSettle();
    EXPECT_EQ(attemptIdsFinished().last(), handed);
    // The next try clears the failure as it starts and reports to another attempt.
    sheet.save();
    EXPECT_EQ(sheet.errorMessage(), std::nullopt);
    ASSERT_TRUE(pumpUntil([&] { return !sheet.isSaving(); }));
    EXPECT_NE(attemptIdsFinished().last(), handed);
    // A sheet that has tried to save adds no "cancelled" when it closes. The three outcomes are
    // the first model's closing, the refused save and the retry.
    sheet.closed();
    EXPECT_EQ(analytics.outcomes(), (QStringList{u8("cancelled"), u8("failure"), u8("success")}));
}

TEST_F(FigmaTokenSheetModelTest, ASaveRunsOnceAtATimeAndOutlivesTheSheet)
{
    FigmaTokenSheetModel &sheet = make(u8("w-2"));
    // Holding the reply keeps the first save running for as long as the test needs.
    const std::shared_ptr<fake::Gate> held = backend.on("POST", kFigmaTokenPath).hold();
    sheet.setToken(kFigmaSecret);
    sheet.save();
    EXPECT_FALSE(sheet.canSave());
    // Ignored because a save is running; the single request counted at the end proves it.
    sheet.save();
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    // The sheet closes while the request runs; the request goes on.
    const std::weak_ptr<FigmaTokenSheetModel> alive = model;
    sheet.closed();
    // Drops the test's own reference, so the running save must be what keeps the model alive. The
    // sheet reference must not be used from here on.
    model.reset();
    ASSERT_FALSE(alive.expired());
    held->release(fake::Reply::json(figmaAccountJson()));
    // With no model left to ask, its expiry is the sign that the save has ended and let go of it.
    ASSERT_TRUE(pumpUntil([&] { return alive.expired(); }));
    EXPECT_EQ(changes, (QList<std::optional<QString>>{u8("w-2")}));
    EXPECT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(analytics.outcomes(), QStringList{u8("success")}) << "the closing reported nothing";
}

TEST_F(FigmaTokenSheetModelTest, TheTokenGoesToTheBackendAndNowhereElse)
{
    FigmaTokenSheetModel &sheet = make(u8("w-1"));
    // The refusal repeats the token in its detail, so the test also covers backend text finding
    // its way into a message or an event.
    backend.on("POST", kFigmaTokenPath)
        .once(figmaRefusal(400, kFigmaSecret))
        .always(fake::Reply::json(figmaAccountJson()));
    sheet.setToken(kFigmaSecret);
    saveAndSettle();
    // Needs no second setToken(), as the refused save kept the token. This one succeeds, so both
    // outcomes are searched below.
    saveAndSettle();
    // Shows that the token really was sent, without which the searches below would prove little.
    EXPECT_TRUE(backend.requests().last().body.contains(kFigmaSecret.toUtf8()));
    for (const QString &text : announcer.texts())
        EXPECT_FALSE(text.contains(kFigmaSecret));
    // Looks at each parameter of each event, not only the save results, so a parameter added later
    // is covered as well.
    for (const RecordingAnalyticsClient::Event &event : analytics.client.events()) {
        for (auto value = event.parameters.cbegin(); value != event.parameters.cend(); ++value)
            EXPECT_FALSE(value.value().toPlainText().contains(kFigmaSecret)) << event.name.toStdString();
    }
}

} // namespace
} // namespace quorell::test
