/*
 * Drives the account settings model through loading, editing, saving, signing out and deleting,
 * with the server played by held calls that a test answers or fails by hand. The fixture's
 * `person` is the session's user: the model reacts when it is set, and a successful save is
 * written back into it, which closes the loop. Results of held calls are checked only after the
 * event loop has been pumped, so the usual order is answer, pump, check. The text helpers are
 * tested apart, without a model.
 */
#include "viewmodels/settings/AccountSettingsModel.h"

#include "api/client/APIError.h"
#include "tests/support/Async.h"
#include "tests/support/DefaultLocale.h"
#include "tests/viewmodels/settings/AccountSettingsCalls.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

using namespace quorell;

namespace {

// Name and profile stay absent unless given, so replacing the session's user with just an id and a
// name also drops the profile that SetUp gave it.
User accountUser(const QString &id, std::optional<QString> name = std::nullopt,
    std::optional<UserProfile> profile = std::nullopt)
{
    User user;
    user.id = id;
    user.email = id + QStringLiteral("@example.com");
    user.name = std::move(name);
    user.profile = std::move(profile);
    return user;
}

// Stands for an ordinary server failure, as opposed to the missing token, which is the error that
// clears the profile.
std::exception_ptr accountServerError()
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 500, .message = std::nullopt}));
}

// The held calls are a base class, so they are built before the model whose callbacks capture them
// and destroyed after it. The fixture's own members are public because the lambdas in a case table
// reach `person` through a reference to this class, which protected access from a derived test
// would not allow.
class AccountSettingsModelTest : public ::testing::Test, protected test::AccountSettingsCalls
{
public:
    void SetUp() override
    {
        // The person is in place before the model is built, so the first load belongs to u1 and
        // the editor starts from Ada, Lab and Engineer.
        person.set(accountUser(QStringLiteral("u1"), QStringLiteral("Ada"),
            UserProfile{.organization = QStringLiteral("Lab"), .role = QStringLiteral("Engineer")}));
        model = std::make_unique<AccountSettingsModel>(accountDependencies(
            person,
            [](const AuthProfileAPI::UpdateProfileRequest &body) {
                // A held save is keyed by its whole JSON body, so one string comparison covers
                // what was sent. Qt writes object keys in sorted order, which makes that string
                // stable.
                return QString::fromUtf8(QJsonDocument(body.toJson()).toJson(QJsonDocument::Compact));
            },
            // The session takes the saved record and tells it back, as the app's does.
            [this](const User &user) {
                published.append(user.name.value_or(QString()));
                // A save thus also reaches the model as a session change; as the id is the same,
                // it must not start another load.
                person.set(user);
            },
            [this](FeatureAction action) { attempts.append(action); }));
    }

    void TearDown() override
    {
        // The calls are failed first and the loop pumped after, so that waiting work receives its
        // failure while the model and the fixture still exist.
        failWaitingCalls();
        test::pumpEvents();
    }

    static UserStats someStats(double cost)
    {
        return UserStats{.sessionsCount = 1, .messagesCount = 7, .totalCost = cost};
    }

    BackendUser person;
    QStringList published;
    QList<FeatureAction> attempts;
    std::unique_ptr<AccountSettingsModel> model;
};

// An absent value and an empty one are different here: only the absent one is replaced by a text.
TEST(AccountSettingsTexts, MissingValuesReadNotSetAndTheCostHasTwoDecimals)
{
    EXPECT_EQ(accountProfileValue(std::nullopt), QStringLiteral("Not set"));
    EXPECT_EQ(accountProfileValue(QString()), QString()) << "present but empty shows empty";
    EXPECT_EQ(accountProfileValue(QStringLiteral("Lab")), QStringLiteral("Lab"));
    // 1234.567 rounds up to $1234.57, and 1234567.0 would show a number format that switches to an
    // exponent for large values.
    const struct
    {
        double cost;
        const char *text;
    } costs[] = {{3.5, "$3.50"}, {0, "$0.00"}, {1234.567, "$1234.57"}, {1234567.0, "$1234567.00"}};
    // A dollar sign and two decimals, never grouped, whatever the locale.
    for (const QLocale &locale :
        {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        // The default locale belongs to the whole process, so the change is confined to one pass
        // of the loop. German would write 3,50 if the text followed the locale.
        const test::ScopedDefaultLocale scoped(locale);
        for (const auto &c : costs)
            EXPECT_EQ(accountSpentText(c.cost), QString::fromLatin1(c.text)) << c.cost << locale.name().toStdString();
    }
}

TEST_F(AccountSettingsModelTest, ALoadAppliesTheFiguresAndTheWyrleCountTogether)
{
    EXPECT_TRUE(model->isLoading()) << "a new pane shows progress until its first load ends";
    model->shown();
    ASSERT_EQ(stats.calls.size(), 1);
    ASSERT_EQ(wyrles.calls.size(), 1) << "both parts start at once";
    EXPECT_EQ(model->userInfo()->id, QStringLiteral("u1"));
    EXPECT_EQ(model->editedName(), QStringLiteral("Ada"));
    stats.calls[0].reply.finish(someStats(3.5));
    // Pumping here gives the model the chance to apply the figures too early; without it the next
    // check would pass whatever the model did.
    test::pumpEvents();
    EXPECT_FALSE(model->stats()) << "the figures wait for the wyrle count";
    wyrles.calls[0].reply.finish(4);
    test::pumpEvents();
    ASSERT_TRUE(model->stats());
    EXPECT_EQ(model->stats()->messagesCount, 7);
    EXPECT_EQ(model->wyrleCount(), 4);
    EXPECT_FALSE(model->isLoading());
}

TEST_F(AccountSettingsModelTest, AFailedWyrleRefreshDropsFiguresThatHadArrived)
{
    model->shown();
    stats.calls[0].reply.finish(someStats(1));
    // The failure is reported on standard output, so the capture has to start before the pump in
    // which the model handles it.
    testing::internal::CaptureStdout();
    wyrles.calls[0].reply.fail(accountServerError());
    test::pumpEvents();
    EXPECT_TRUE(testing::internal::GetCapturedStdout().find("❌ Failed to load profile") != std::string::npos);
    EXPECT_FALSE(model->stats());
    EXPECT_FALSE(model->isLoading());
    EXPECT_TRUE(model->userInfo()) << "only a missing token clears the profile";
}

TEST_F(AccountSettingsModelTest, AMissingTokenWhileCurrentClearsTheProfile)
{
    model->shown();
    stats.calls[0].reply.fail(std::make_exception_ptr(APIError(apierror::NoAuthToken{})));
    test::pumpEvents();
    // The wyrle call was sent and is still unanswered, so the load ends on the first failure
    // without waiting for the other part.
    ASSERT_EQ(wyrles.calls.size(), 1);
    EXPECT_FALSE(model->userInfo());
    EXPECT_FALSE(model->isLoading()) << "the form is then empty";
}

TEST_F(AccountSettingsModelTest, ALoadOvertakenByAnotherPersonAppliesNothing)
{
    // Both rows expect two loads, because going from u1 to nobody is a change of user id just as
    // going to u2 is.
    const struct
    {
        const char *name;
        std::function<void(AccountSettingsModelTest &)> change;
        int loadsAfter;
    } cases[] = {
        {"the session's user", [](AccountSettingsModelTest &t) { t.person.set(accountUser(QStringLiteral("u2"))); }, 2},
        {"a sign-out", [](AccountSettingsModelTest &t) { t.person.set(std::nullopt); }, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run this once; running it again gives each row a fresh model
        // with u1 as its person.
        SetUp();
        // The held calls outlive the model they came from, so they are emptied to make index 0 the
        // load that gets overtaken.
        stats.calls.clear();
        wyrles.calls.clear();
        model->shown();
        c.change(*this);
        ASSERT_EQ(stats.calls.size(), c.loadsAfter) << "a new user id starts a new load";
        // Only the overtaken load is answered. The newer one at index 1 keeps waiting, so figures
        // that appeared could only be the old person's.
        stats.calls[0].reply.finish(someStats(9));
        wyrles.calls[0].reply.finish(3);
        test::pumpEvents();
        EXPECT_FALSE(model->stats());
        EXPECT_EQ(model->wyrleCount(), 0);
        // Ends the newer load's calls before the next row replaces the model.
        TearDown();
    }
}

TEST_F(AccountSettingsModelTest, ASaveSendsTheTextsAsTypedAndTellsTheSession)
{
    model->shown();
    model->startEditing();
    model->setEditedName(QStringLiteral("  Ada L  "));
    model->setEditedOrganization(QString());
    model->saveProfile();
    EXPECT_TRUE(model->isSaving());
    model->saveProfile();
    ASSERT_EQ(saves.calls.size(), 1) << "a second save waits for none";
    // The blanks around the name are kept, the cleared organization is sent as an empty string
    // instead of being left out, and the untouched role comes from the current profile.
    EXPECT_EQ(saves.calls[0].args,
        QStringLiteral(R"({"name":"  Ada L  ","profile":{"organization":"","role":"Engineer"}})"));

    saves.calls[0].reply.finish(accountUser(QStringLiteral("u1"), QStringLiteral("  Ada L  ")));
    test::pumpEvents();
    EXPECT_EQ(published, QStringList{QStringLiteral("  Ada L  ")});
    EXPECT_FALSE(model->isEditing());
    EXPECT_FALSE(model->isSaving());
    EXPECT_EQ(model->userInfo()->name, QStringLiteral("  Ada L  "));
    EXPECT_EQ(stats.calls.size(), 1) << "the same user id does not reload";
}

// A profile edited elsewhere reaches the open pane through the session's
// record: the same person shows anew without a load, and the editor keeps
// what is being typed.
TEST_F(AccountSettingsModelTest, TheSessionsRecordWrittenAgainShowsWithoutALoad)
{
    model->shown();
    // Nothing is pumped before the checks: the model takes a change of `person` at once. Outside
    // editing, the editor's texts follow the record as well.
    person.set(accountUser(QStringLiteral("u1"), QStringLiteral("Ada Lovelace")));
    EXPECT_EQ(model->userInfo()->name, QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(model->editedName(), QStringLiteral("Ada Lovelace"));

    model->startEditing();
    model->setEditedName(QStringLiteral("Countess"));
    person.set(accountUser(QStringLiteral("u1"), QStringLiteral("Ada L")));
    EXPECT_EQ(model->userInfo()->name, QStringLiteral("Ada L"));
    EXPECT_EQ(model->editedName(), QStringLiteral("Countess"));
    EXPECT_EQ(stats.calls.size(), 1) << "the same person does not reload";
}

TEST_F(AccountSettingsModelTest, AFailedSaveKeepsTheEditorAndCancelDropsWhatWasTyped)
{
    model->shown();
    model->startEditing();
    model->setEditedRole(QStringLiteral("Lead"));
    model->saveProfile();
    saves.calls[0].reply.fail(accountServerError());
    test::pumpEvents();
    EXPECT_TRUE(model->isEditing());
    EXPECT_FALSE(model->isSaving());
    EXPECT_EQ(model->editedRole(), QStringLiteral("Lead"));
    EXPECT_TRUE(published.isEmpty());

    model->cancelEditing();
    // Opening the editor again fills it from the saved profile; finding Lead here would mean that
    // cancelling had only hidden the typed text.
    model->startEditing();
    EXPECT_EQ(model->editedRole(), QStringLiteral("Engineer"));
}

TEST_F(AccountSettingsModelTest, TheAccountActionsAreLoggedAndADeletionFailureShowsUntilTheNext)
{
    model->shown();
    model->signOut();
    model->deleteAccount();
    // Both attempts are logged before the loop has run and before the server has answered, so they
    // record the press and not its outcome.
    EXPECT_EQ(attempts, (QList<FeatureAction>{FeatureAction::settingsSignOut, FeatureAction::settingsDeleteAccount}));
    EXPECT_TRUE(model->isDeleting());
    test::pumpEvents();
    // The sign-out stays unanswered to the end of the test, and the deletion goes ahead
    // regardless.
    EXPECT_EQ(signOuts.calls.size(), 1);
    ASSERT_EQ(deletions.calls.size(), 1);
    model->deleteAccount();
    test::pumpEvents();
    EXPECT_EQ(deletions.calls.size(), 1) << "one deletion at a time";

    deletions.calls[0].reply.fail(accountServerError());
    test::pumpEvents();
    EXPECT_EQ(model->deleteError(), QStringLiteral("Failed to delete account. Please try again or contact support."));
    EXPECT_FALSE(model->isDeleting());

    model->deleteAccount();
    EXPECT_FALSE(model->deleteError()) << "the next attempt clears the footer";
    test::pumpEvents();
    // The failed attempt keeps index 0, so the retry is the call at index 1.
    deletions.calls[1].reply.finish();
    test::pumpEvents();
    EXPECT_FALSE(model->deleteError());
    EXPECT_FALSE(model->isDeleting());
}

} // namespace
