#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/AssetAgentSendOpening.h"
#include "tests/e2e/NotFoundAnswers.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class AssetHandoffRoad : public testing::TestWithParam<QSize>
{};

const QByteArray assetHandoffRoadSendPath = "/api/v1/assets/a55e7c0d-0002-4e00-8000-000000000002/actions/send-to-agent";

// What a person reads as a turn that broke off: the timeline's interruption
// card, or any "Could not …" sentence.
bool seesAnInterruption(const Person &person)
{
    return person.seesText(QStringLiteral("Stream interrupted"))
        || person.seesTextContaining(QStringLiteral("Could not "));
}

// A person picks the proposed checklist in their assets, hands it to the
// wyrle's agent with a word for it, and lands in the thread that got it.
TEST_P(AssetHandoffRoad, APersonHandsAnAssetToAnAgentAndLandsInItsThread)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-handoff-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    const NotFoundAnswers notFound(app.backend());

    ASSERT_TRUE(person.click(QStringLiteral("Assets")));
    ASSERT_TRUE(person.waitUntil([&] { return person.seesText(QStringLiteral("Launch checklist")); },
        QStringLiteral("to see the checklist")));
    ASSERT_TRUE(person.click(QStringLiteral("Launch checklist")));
    ASSERT_TRUE(openAssetAgentSend(person));

    ASSERT_TRUE(person.waitToSee(QStringLiteral("Send to Agent")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Proposed \u2014 not reviewed")));
    ASSERT_TRUE(person.waitUntil([&] { return person.seesText(QStringLiteral("Ombry")); },
        QStringLiteral("the wyrle's agent offered")));
    EXPECT_TRUE(person.seesText(QStringLiteral("One Agent")));
    EXPECT_TRUE(person.seesText(QStringLiteral(
        "The agent receives an in-app asset reference. Asset files and encryption keys are not copied into chat.")));
    person.look(QStringLiteral("sheet"));

    ASSERT_TRUE(person.click(QStringLiteral("Anything the agent should know")));
    person.type(QStringLiteral("Check it against the press kit"));
    person.look(QStringLiteral("filled"));
    ASSERT_TRUE(person.click(QStringLiteral("Send")));

    ASSERT_TRUE(person.waitUntil([&] { return app.backend().requests("POST", assetHandoffRoadSendPath).size() == 1; },
        QStringLiteral("the hand-off sent")));
    const QJsonObject sent =
        QJsonDocument::fromJson(app.backend().requests("POST", assetHandoffRoadSendPath).constFirst().body).object();
    EXPECT_EQ(sent.value(QStringLiteral("instruction")).toString(), QStringLiteral("Check it against the press kit"));
    EXPECT_FALSE(
        app.backend().requests("POST", assetHandoffRoadSendPath).constFirst().header("idempotency-key").isEmpty());

    // The sheet goes and the thread that took the asset opens on the
    // hand-off: the row that names the asset, then the agent's answer.
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Send to Agent")); },
        QStringLiteral("the sheet closed")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Launch checklist")); },
        QStringLiteral("the library left for the thread")));
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("A quick check of the total")));
    bool interrupted = false;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            interrupted = interrupted || seesAnInterruption(person);
            return person.seesText(QStringLiteral("Sent to agent")) && person.seesText(QStringLiteral("Source asset"));
        },
        QStringLiteral("the hand-off and the asset it names in the thread")));
    person.look(QStringLiteral("thread"));
    EXPECT_TRUE(person.waitUntil(
        [&] {
            interrupted = interrupted || seesAnInterruption(person);
            return person.seesTextContaining(demoReplyOpening());
        },
        QStringLiteral("the agent's answer to the hand-off")));
    EXPECT_FALSE(interrupted || seesAnInterruption(person)) << "the hand-off's turn was shown as broken off";
    person.look(QStringLiteral("answered"));
    // Nothing the app asked of the turns was missing, and nothing missing
    // was asked again and again.
    EXPECT_EQ(notFound.pathsUnder("/api/v1/turns/"), QStringList());
    EXPECT_EQ(notFound.pathsAnsweredMoreThan(3), QStringList());
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AssetHandoffRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
