/*
 * Plays one story through the running app at each window size: a planning thread is shared with
 * the Studio as a proposal, sent, and its discussion opened. The steps depend on their order, as
 * each starts from the screen the one before left, so a step the rest needs is an ASSERT and a
 * check on the side an EXPECT. What the person sees is checked along the way. The fake backend's
 * request log is read once the confirmation shows, and the one body found there is compared whole
 * with the typed words and the ids below.
 */
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QCheckBox>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

// The Studio's id goes into the path that createdProposals matches and the other three into the
// expected body, so all four have to agree with the demo data the backend serves.
const QString kComposerRoadStudio = QStringLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
const QString kComposerRoadPlanning = QStringLiteral("c1d2e3f4-0001-4a00-8000-000000000001");
const QString kComposerRoadDemoUser = QStringLiteral("6f1c2a5e-1b8e-4c8a-9a55-0d3f3c1e7a01");
const QString kComposerRoadMira = QStringLiteral("9b2d4f60-7c1e-4a3b-8d5f-2e4c6a8b0d33");

class ProposalComposerRoad : public testing::TestWithParam<QSize>
{};

// The bodies of the proposals the app created.
QList<QJsonObject> createdProposals(AppUnderTest &app)
{
    QList<QJsonObject> bodies;
    // The target is compared whole, so a proposal sent to another wyrle is not counted. A body
    // that is no JSON object still counts, as an empty object, and then fails the comparison in
    // the test.
    for (const auto &request : app.backend().requests()) {
        if (request.method == "POST"
            && request.target == "/api/v1/wyrles/" + kComposerRoadStudio.toUtf8() + "/proposals")
            bodies.append(QJsonDocument::fromJson(request.body).object());
    }
    return bodies;
}

// A person shares their planning thread with the Studio wyrle as a proposal:
// they write it, pick Mira to approve, take on a responsibility themselves,
// send it and open its discussion thread from the confirmation.
TEST_P(ProposalComposerRoad, AThreadSharedAsAProposalOpensItsDiscussion)
{
    AppUnderTest app(GetParam(), QStringLiteral("proposal-composer-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openWeeklyPlanning(person));

    ASSERT_TRUE(person.choose(QStringLiteral("Thread Actions"), QStringLiteral("Share as Proposal…")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Share as Proposal")));
    EXPECT_TRUE(person.seesText(QStringLiteral("To Studio")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Mira Holt"))) << "the Studio's people";
    EXPECT_TRUE(person.seesText(QStringLiteral("Ben Okafor")));
    // The name may show elsewhere in the window, so a sighting counts against the sheet only when
    // the widget lies inside it.
    for (QWidget *seen : person.seenWithText(QStringLiteral("Demo User")))
        EXPECT_FALSE(Person::around(seen, QStringLiteral("ProposalComposerSheet")))
            << "the author is among the approvers";
    // The sheet's Send, not the thread composer's under it.
    QWidget *send = nullptr;
    for (QWidget *seen : person.seenWithText(QStringLiteral("Send"))) {
        if (Person::around(seen, QStringLiteral("ProposalComposerSheet")))
            send = seen;
    }
    ASSERT_TRUE(send);
    EXPECT_FALSE(send->isEnabled()) << "Send with nothing written";
    person.look(QStringLiteral("composer"));
    // Each approver's box can be told from the sheet around it, light or dark.
    auto *approver = qobject_cast<QCheckBox *>(person.waitToSee(QStringLiteral("Mira Holt")).data());
    // The cast gives null unless the widget found by the name is itself a check box, so this stops
    // the test before the pointer is dereferenced.
    ASSERT_TRUE(approver);
    EXPECT_TRUE(checkBoxStandsOutInBothAppearances(app, *approver, QStringLiteral("approver")));

    // Typing names no field, so each prompt is clicked first to bring the focus there.
    ASSERT_TRUE(person.click(QStringLiteral("What are you proposing?")));
    person.type(QStringLiteral("Move the weekly review to Monday"));
    ASSERT_TRUE(person.click(QStringLiteral("One or two lines")));
    person.type(QStringLiteral("Fridays keep slipping."));
    ASSERT_TRUE(person.click(QStringLiteral("Why, and what it involves")));
    person.type(QStringLiteral("Monday mornings are free for everyone."));
    ASSERT_TRUE(person.click(QStringLiteral("Mira Holt")));
    // Title, summary, body and one approver are given by now and no responsibility is, so Send
    // must not depend on having one.
    EXPECT_TRUE(person.waitUntil([&] { return send->isEnabled(); }, QStringLiteral("Send enabled")));

    ASSERT_TRUE(person.scrollUntil(
        person.waitToSee(QStringLiteral("Fridays keep slipping.")), -1,
        [&] { return person.seesText(QStringLiteral("Add responsibility")); }, QStringLiteral("the responsibilities")));
    QWidget *add = person.waitToSee(QStringLiteral("Add responsibility"));
    ASSERT_TRUE(add);
    ASSERT_TRUE(person.click(add));
    ASSERT_TRUE(person.scrollUntil(
        person.waitToSee(QStringLiteral("Responsibilities")), -1,
        [&] { return person.seesText(QStringLiteral("What they will do")); }, QStringLiteral("the new row")));
    QWidget *what = person.waitToSee(QStringLiteral("What they will do"));
    ASSERT_TRUE(what);
    ASSERT_TRUE(person.click(what));
    // Two spaces are typed before the words and one after, while the body expected below has
    // neither, so this also checks that the app trims them.
    person.type(QStringLiteral("  Move the calendar invite "));
    // The line counts the author in as "you", yet approver_ids in the request holds Mira alone.
    ASSERT_TRUE(person.scrollUntil(
        what, -1, [&] { return person.seesText(QStringLiteral("Send asks Mira Holt and you to approve.")); },
        QStringLiteral("the ask line")));
    person.look(QStringLiteral("filled"));

    ASSERT_TRUE(person.click(send));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Proposal sent")));
    EXPECT_TRUE(person.seesText(
        QStringLiteral("It is waiting for them in Activity. Nothing happens until everyone approves.")));
    person.look(QStringLiteral("sent"));
    const QList<QJsonObject> created = createdProposals(app);
    // A proposal sent twice would make this 2. The assert also keeps first() from being called on
    // an empty list.
    ASSERT_EQ(created.size(), 1);
    // Objects are equal only when they have the same keys and values, so an extra or a missing
    // field fails here just as a wrong one does; the order of the keys does not matter.
    EXPECT_EQ(created.first(),
        (QJsonObject{{QStringLiteral("title"), QStringLiteral("Move the weekly review to Monday")},
            {QStringLiteral("summary"), QStringLiteral("Fridays keep slipping.")},
            {QStringLiteral("body"), QStringLiteral("Monday mornings are free for everyone.")},
            {QStringLiteral("assignments"),
                QJsonArray{QJsonObject{{QStringLiteral("user_id"), kComposerRoadDemoUser},
                    {QStringLiteral("responsibility"), QStringLiteral("Move the calendar invite")}}}},
            {QStringLiteral("approver_ids"), QJsonArray{kComposerRoadMira}},
            {QStringLiteral("source_thread_id"), kComposerRoadPlanning}}));

    ASSERT_TRUE(person.click(QStringLiteral("Open Proposal")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Proposal sent")); },
        QStringLiteral("the sheet closed")));
    EXPECT_TRUE(waitToSeeTheOpenWyrle(person, QStringLiteral("Studio"))) << "the proposal's wyrle";
    // Only the first words of the title are looked for, so a row that cuts it off after them still
    // matches.
    EXPECT_TRUE(waitToSeeThreadListedContaining(person, QStringLiteral("Move the weekly review"))) << "its thread";
    person.look(QStringLiteral("opened"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ProposalComposerRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
