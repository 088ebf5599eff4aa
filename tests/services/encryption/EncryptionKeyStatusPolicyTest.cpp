/*
 * Pins down what the encryption key screen says and offers. Policy::forStatus turns a verification
 * status into a policy with its texts, severity and primary action; presentation() then turns an
 * action into button and confirmation texts, or into nothing when the action does not fit the
 * policy's status. The tests check the two steps apart and then together, the way a screen would
 * chain them. Policies are plain values compared as a whole, so the tests share no state and can
 * run in any order.
 */
#include "services/encryption/EncryptionKeyStatusPolicy.h"

#include "services/encryption/KeyVerificationStatus.h"

#include <gtest/gtest.h>

#include <QtCore/QList>

#include <set>
#include <utility>

namespace quorell {
namespace {

using Policy = EncryptionKeyStatusPolicy;
using Status = Policy::Status;
using Severity = Policy::Severity;
using Action = Policy::Action;

// A status and the complete policy it must give. Fields a row leaves out keep their defaults and
// are compared too, so a flag such as isTrueMismatch that turns up under the wrong status fails
// the row.
struct PolicyRow
{
    KeyVerificationStatus from;
    Policy expected;
};

// No row leads to Status::registerLocalFingerprint; the tests further down reach it by building a
// policy directly. A missing or unreadable local key stays a warning with a way to wait or try
// again. Mismatch alone is critical and offers to replace the account key, which can make earlier
// messages unreadable.
TEST(EncryptionKeyStatusPolicy, everyVerificationStatusHasItsPolicy)
{
    const QList<PolicyRow> rows = {
        {keyverification::NotChecked{},
            {.status = Status::setupRequired,
                .severity = Severity::informational,
                .title = QStringLiteral("Set Up Encryption Key"),
                .body = QStringLiteral("Encryption key verification has not run yet."),
                .primaryAction = Action::retry}},
        {keyverification::Checking{},
            {.status = Status::checking,
                .severity = Severity::informational,
                .title = QStringLiteral("Verifying Encryption Key..."),
                .body = QStringLiteral("Checking this device's encryption key against the account fingerprint."),
                .primaryAction = Action::none}},
        {keyverification::Verified{},
            {.status = Status::verified,
                .severity = Severity::success,
                .title = QStringLiteral("Encryption Key Verified"),
                .body = QStringLiteral("This device's encryption key matches the account fingerprint."),
                .primaryAction = Action::continue_}},
        {keyverification::SyncPending{},
            {.status = Status::syncPending,
                .severity = Severity::warning,
                .title = QStringLiteral("Waiting for Encryption Key"),
                .body = QStringLiteral("No encryption key is available on this device yet, but this account already "
                                       "has a server fingerprint. Your key may still need to be imported from a "
                                       "device where you're signed in."),
                .primaryAction = Action::waitForSync,
                .allowsWaitingForSync = true}},
        {keyverification::LocalKeyUnavailable{},
            {.status = Status::localKeyUnavailable,
                .severity = Severity::warning,
                .title = QStringLiteral("Encryption Key Unavailable"),
                .body = QStringLiteral("The local encryption key is unavailable on this device. This is not a "
                                       "confirmed key mismatch; check that this computer's desktop keyring "
                                       "(Secret Service) is running and unlocked before replacing the account key."),
                .primaryAction = Action::retry}},
        {keyverification::Mismatch{.serverFingerprint = QStringLiteral("aa"), .local = QStringLiteral("bb")},
            {.status = Status::mismatch,
                .severity = Severity::critical,
                .title = QStringLiteral("Encryption Key Mismatch"),
                .body = QStringLiteral("This device has a different encryption key than the account fingerprint. "
                                       "Waiting may not resolve this because a local key already exists; replacing "
                                       "the account key can make previously encrypted messages unreadable."),
                .primaryAction = Action::useThisDeviceKey,
                .isTrueMismatch = true}},
        {keyverification::Error{.message = QStringLiteral("Boom.")},
            {.status = Status::error,
                .severity = Severity::error,
                .title = QStringLiteral("Something Went Wrong"),
                .body = QStringLiteral("We couldn't verify this device's encryption key. Try again, then check "
                                       "that this computer's desktop keyring (Secret Service) is running and "
                                       "unlocked if the problem continues."),
                .primaryAction = Action::retry}},
    };
    for (const PolicyRow &row : rows) {
        const Policy policy = Policy::forStatus(row.from);
        // The titles differ from row to row, so the title is enough to tell which status failed.
        SCOPED_TRACE(qPrintable(policy.title));
        EXPECT_EQ(policy, row.expected);
        // No status offers a second action by itself. A screen that wants one has to ask
        // presentation() for it.
        EXPECT_FALSE(policy.secondaryAction.has_value());
    }
}

// Two values of the same status with different contents must give equal policies. That keeps
// fingerprints and raw error messages out of the texts, so a caller who wants to show them has to
// read them from the status.
TEST(EncryptionKeyStatusPolicy, carriedFingerprintsAndMessagesAreNotShown)
{
    EXPECT_EQ(Policy::forStatus(keyverification::Mismatch{QStringLiteral("a"), QStringLiteral("b")}),
        Policy::forStatus(keyverification::Mismatch{QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(Policy::forStatus(keyverification::Error{QStringLiteral("one")}),
        Policy::forStatus(keyverification::Error{QStringLiteral("two")}));
    // The statuses themselves still differ by what they carry.
    EXPECT_NE(KeyVerificationStatus(keyverification::Error{QStringLiteral("one")}),
        KeyVerificationStatus(keyverification::Error{QStringLiteral("two")}));
}

// The caveat changes the body and nothing else that is checked here: title and button stay the
// same. Without a caveat the general text from the table above is used.
TEST(EncryptionKeyStatusPolicy, anUnavailableKeySaysWhatTheKeyringDidAndStillOffersTryAgain)
{
    using Caveat = Policy::LocalKeyUnavailableCaveat;
    const struct
    {
        // What the keyring did, and the body that tells the user how to deal with it.
        Caveat caveat;
        QString body;
    } cases[] = {
        {Caveat::keyringLocked,
            QStringLiteral("Your desktop keyring is locked. Unlock it, then try again. This is not a confirmed key "
                           "mismatch.")},
        {Caveat::keyringRefused,
            QStringLiteral("Your desktop keyring refused Quorell access. Allow access when it asks, then try again. "
                           "This is not a confirmed key mismatch.")},
        {Caveat::noKeyring,
            QStringLiteral("Quorell found no desktop keyring (Secret Service) on this computer. Start or set up your "
                           "desktop\u2019s keyring, then try again. This is not a confirmed key mismatch.")},
    };
    for (const auto &c : cases) {
        // Sets the caveat alone, so the body can't come from anything else in the status.
        const Policy policy = Policy::forStatus(keyverification::LocalKeyUnavailable{.caveat = c.caveat});
        EXPECT_EQ(policy.body, c.body);
        EXPECT_EQ(policy.title, QStringLiteral("Encryption Key Unavailable"));
        // Read without a check because trying again fits an unavailable key; the table of
        // presentable pairs in the next test holds that pair.
        EXPECT_EQ(policy.presentation(policy.primaryAction)->buttonTitle, QStringLiteral("Try Again"));
    }
}

TEST(EncryptionKeyStatusPolicy, anActionIsPresentedOnlyForTheStatusesItFits)
{
    // The full list of pairs that may be shown: 8 out of 8 statuses times 7 actions, so the other
    // 48 must give nothing. Trying again fits three statuses, the other listed actions one each.
    // Status::checking and Action::none are in no pair, so a check under way has no button.
    const std::set<std::pair<Status, Action>> presentable = {
        {Status::setupRequired, Action::createOrContinueWithKey},
        {Status::registerLocalFingerprint, Action::registerLocalFingerprint},
        {Status::syncPending, Action::waitForSync},
        {Status::mismatch, Action::useThisDeviceKey},
        {Status::verified, Action::continue_},
        {Status::setupRequired, Action::retry},
        {Status::localKeyUnavailable, Action::retry},
        {Status::error, Action::retry},
    };
    // Written out by hand, as an enum can't be walked through. A new status or action has to be
    // added to these lists, or the loops pass it by.
    const auto statuses = {Status::setupRequired, Status::registerLocalFingerprint, Status::syncPending,
        Status::localKeyUnavailable, Status::verified, Status::mismatch, Status::checking, Status::error};
    const auto actions = {Action::createOrContinueWithKey, Action::registerLocalFingerprint, Action::waitForSync,
        Action::useThisDeviceKey, Action::continue_, Action::retry, Action::none};
    for (const Status status : statuses) {
        for (const Action action : actions) {
            // The enums are printed as numbers, in the order of their declaration.
            SCOPED_TRACE(testing::Message() << "status " << int(status) << ", action " << int(action));
            // Built from the status alone. Texts and primary action are left at their defaults, so
            // the answer here rests on the status and the action asked for.
            const auto presentation = Policy{.status = status}.presentation(action);
            // Checks both ways: a pair in the table must be presented, and one outside it must
            // not. It ends the test on a difference, because the lines below read the
            // presentation.
            ASSERT_EQ(presentation.has_value(), presentable.contains({status, action}));
            if (!presentation)
                continue;
            EXPECT_EQ(presentation->action, action);
            // The destructive mark and the confirmation go together and belong to replacing the
            // account key. If another action gained one of them, or this one lost it, the loop
            // would fail.
            EXPECT_EQ(presentation->isDestructive, action == Action::useThisDeviceKey);
            EXPECT_EQ(presentation->confirmation.has_value(), action == Action::useThisDeviceKey);
        }
    }
}

// Compares whole presentations, so a changed word, a lost confirmation or a wrong mark all fail.
// Retry is looked up under Status::error here; its use for an unchecked key is covered in the next
// test.
TEST(EncryptionKeyStatusPolicy, presentationTexts)
{
    using Presentation = Policy::ActionPresentation;
    // The status a policy is built with, and what it must present. The action to ask for is taken
    // from the expected presentation, so a row can't ask for one action and compare another.
    const QList<std::pair<Status, Presentation>> rows = {
        {Status::setupRequired,
            {.action = Action::createOrContinueWithKey,
                .title = QStringLiteral("Set Up Encryption Key"),
                .description = QStringLiteral("Create or continue with this device's encryption key for an account "
                                              "without a registered fingerprint."),
                .buttonTitle = QStringLiteral("Continue")}},
        {Status::registerLocalFingerprint,
            {.action = Action::registerLocalFingerprint,
                .title = QStringLiteral("Register Local Key"),
                .description =
                    QStringLiteral("Register this device's existing encryption key fingerprint for the account."),
                .buttonTitle = QStringLiteral("Register Key")}},
        {Status::syncPending,
            {.action = Action::waitForSync,
                .title = QStringLiteral("Wait for the Imported Key"),
                .description = QStringLiteral("Check again once this account's existing encryption key has been "
                                              "imported into this computer's desktop keyring."),
                .buttonTitle = QStringLiteral("Check Again")}},
        {Status::mismatch,
            {.action = Action::useThisDeviceKey,
                .title = QStringLiteral("Use This Device's Key"),
                .description =
                    QStringLiteral("Continue with this device's key. Messages from other devices will be unreadable."),
                .buttonTitle = QStringLiteral("Use This Device's Key"),
                .isDestructive = true,
                .confirmation = Policy::ActionConfirmation{.title = QStringLiteral("Use This Device's Key?"),
                    .confirmButtonTitle = QStringLiteral("Use This Device's Key"),
                    .message = QStringLiteral("Using this device's key will update your account fingerprint. "
                                              "Messages encrypted with your previous key will become unreadable on "
                                              "all devices. This cannot be undone.")}}},
        {Status::verified,
            {.action = Action::continue_,
                .title = QStringLiteral("Continue"),
                .description = QStringLiteral("This device's encryption key matches the account fingerprint."),
                .buttonTitle = QStringLiteral("Continue")}},
        {Status::error,
            {.action = Action::retry,
                .title = QStringLiteral("Retry Verification"),
                .description = QStringLiteral("Check this device's key state again without replacing the account key."),
                .buttonTitle = QStringLiteral("Try Again")}},
    };
    for (const auto &[status, expected] : rows)
        EXPECT_EQ(Policy{.status = status}.presentation(expected.action), expected);
}

// Chains both steps: a policy made from a real status is asked for its own primary action or for
// another one the screen might offer.
TEST(EncryptionKeyStatusPolicy, policiesFromStatusesOfferWhatTheScreenNeeds)
{
    const Policy checking = Policy::forStatus(keyverification::Checking{});
    // The primary action while checking is none, which has no presentation. A caller must expect
    // an empty result even for the primary action.
    EXPECT_EQ(checking.presentation(checking.primaryAction), std::nullopt);

    const Policy notChecked = Policy::forStatus(keyverification::NotChecked{});
    // Ends the test if there is nothing, since the next line reads the title.
    ASSERT_TRUE(notChecked.presentation(notChecked.primaryAction).has_value());
    // The policy is headed "Set Up Encryption Key", but its primary action is to run the check
    // again, so the button part has a different title. Setting up the key fits the same status and
    // can be offered beside it.
    EXPECT_EQ(notChecked.presentation(notChecked.primaryAction)->title, QStringLiteral("Retry Verification"));
    EXPECT_TRUE(notChecked.presentation(Action::createOrContinueWithKey).has_value());

    // A verified key leaves nothing to replace, so the destructive action is refused even when
    // asked for by name.
    EXPECT_EQ(Policy::forStatus(keyverification::Verified{}).presentation(Action::useThisDeviceKey), std::nullopt);
    // Empty fingerprints will do, since the policy does not depend on them.
    const Policy mismatch = Policy::forStatus(keyverification::Mismatch{});
    // Another check is not offered for a mismatch; of the listed actions, using this device's key
    // is the one that fits.
    EXPECT_EQ(mismatch.presentation(Action::retry), std::nullopt);
    EXPECT_TRUE(mismatch.presentation(Action::useThisDeviceKey)->isDestructive);

    // Empty contents again: an error without a message and an unavailable key without a caveat can
    // both be tried again.
    EXPECT_TRUE(Policy::forStatus(keyverification::Error{}).presentation(Action::retry).has_value());
    EXPECT_TRUE(Policy::forStatus(keyverification::LocalKeyUnavailable{}).presentation(Action::retry).has_value());
}

} // namespace
} // namespace quorell
