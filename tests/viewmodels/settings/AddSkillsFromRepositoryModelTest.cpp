/*
 * Follows a press of Add from the typed address to the mark that shows the outcome and, after a
 * success, the request to close the sheet. The import is a held call and time is a fake clock, so
 * a test decides when the answer comes and how long the mark has stood. After an answer or a clock
 * step the event loop is pumped, so that waiting work has run before the state is checked.
 */
#include "viewmodels/settings/AddSkillsFromRepositoryModel.h"

#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "platform/net/TransportError.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/viewmodels/DeferredCalls.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace quorell;
using namespace std::chrono_literals;

namespace {

class AddSkillsFromRepositoryModelTest : public ::testing::Test
{
public:
    void TearDown() override
    {
        imports.failWaiting(std::make_exception_ptr(Cancelled()));
        // Five seconds is longer than the waits stepped through below, so a mark that still stands
        // ends before the fixture is destroyed.
        clock.advance(5s);
        test::pumpEvents();
    }

    std::optional<QString> signedIn = QStringLiteral("user-1");
    test::DeferredCalls<int> imports;
    test::FakeClock clock;
    // Declared last because it is built over the clock and the callbacks use the members above; it
    // is therefore also destroyed first. The import's key joins address and owner, so one
    // comparison checks both.
    AddSkillsFromRepositoryModel model{{
        .signedInUserId = [this] { return signedIn; },
        .importRepository = [this](QString address,
                                QString owner) { return imports.take(address + QStringLiteral(" for ") + owner, {}); },
        .clock = clock,
    }};
};

TEST_F(AddSkillsFromRepositoryModelTest, ASuccessShowsItsMarkThenClosesTheSheetASecondLater)
{
    QSignalSpy dismissed(&model, &AddSkillsFromRepositoryModel::dismissRequested);
    EXPECT_FALSE(model.canAdd()) << "nothing typed";
    model.setRepositoryURL(QStringLiteral("https://github.com/o/r/tree/main/skills"));
    model.add();
    EXPECT_EQ(model.addPhase(), ActionPhase::working);
    EXPECT_FALSE(model.canAdd());
    ASSERT_EQ(imports.argsSent(), QStringList{QStringLiteral("https://github.com/o/r/tree/main/skills for user-1")})
        << "the import is bound to who was signed in";

    imports.calls[0].reply.finish(0); // a folder without Markdown files succeeds as well
    test::pumpEvents();
    EXPECT_EQ(model.addPhase(), ActionPhase::succeeded);
    // Stopping one millisecond short and then adding it pins the wait at a full second.
    clock.advance(999ms);
    test::pumpEvents();
    EXPECT_EQ(dismissed.count(), 0);
    clock.advance(1ms);
    test::pumpEvents();
    EXPECT_EQ(dismissed.count(), 1);
    // Two seconds after the answer the mark has ended too, without a second request to close being
    // needed.
    clock.advance(1s);
    test::pumpEvents();
    EXPECT_EQ(model.addPhase(), ActionPhase::idle);
}

TEST_F(AddSkillsFromRepositoryModelTest, AFailureShowsWhyAndAddWaitsForTheMarkToEnd)
{
    using Code = net::TransportError::Code;
    const QString checkAddress = QStringLiteral("The skills couldn't be added. Check the address.");
    const QString signInFirst =
        QStringLiteral("The skills couldn't be added because you're not signed in. Sign in and try again.");
    // The error code picks the footer: userAuthenticationRequired reads the same as having nobody
    // signed in, while the two other codes point at the address.
    const struct
    {
        const char *name;
        bool signedIn;
        // How the import fails; none when it is never asked.
        std::optional<Code> failure;
        QString footer;
    } cases[] = {
        {"the address names no repository", true, Code::badURL, checkAddress},
        {"the listing cannot be read", true, Code::badServerResponse, checkAddress},
        {"nobody is signed in, so nothing could be stored", false, std::nullopt, signInFirst},
        {"the account signed out while the files came", true, Code::userAuthenticationRequired, signInFirst},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        signedIn = c.signedIn ? std::optional<QString>(QStringLiteral("user-1")) : std::nullopt;
        // One model serves all the rows, so earlier calls are dropped here, and a row has to bring
        // the phase back to idle before the next can press Add.
        imports.calls.clear();
        QSignalSpy dismissed(&model, &AddSkillsFromRepositoryModel::dismissRequested);
        model.setRepositoryURL(QStringLiteral("   ")); // blanks enable Add: the import decides
        ASSERT_TRUE(model.canAdd());
        model.add();
        if (c.failure) {
            ASSERT_EQ(imports.calls.size(), 1);
            imports.calls[0].reply.fail(std::make_exception_ptr(net::TransportError(*c.failure)));
        } else {
            // Without a user the model fails by itself and no import is asked.
            EXPECT_TRUE(imports.calls.isEmpty());
        }
        test::pumpEvents();
        EXPECT_TRUE(model.failed());
        EXPECT_EQ(model.footer(), c.footer);
        EXPECT_EQ(model.addPhase(), ActionPhase::failed);
        model.add();
        EXPECT_EQ(imports.calls.size(), c.failure ? 1 : 0) << "no second press during the mark";
        clock.advance(2s);
        test::pumpEvents();
        EXPECT_EQ(model.addPhase(), ActionPhase::idle);
        EXPECT_TRUE(model.failed()) << "the error stays until the next press";
        // Waits further to rule out a late request to close the sheet after a failure.
        clock.advance(2s);
        test::pumpEvents();
        EXPECT_EQ(dismissed.count(), 0);
    }
}

} // namespace
