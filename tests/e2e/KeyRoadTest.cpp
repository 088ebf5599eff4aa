#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/SessionKeyring.h"
#include "tests/e2e/ShownText.h"

#include "app/AppRoot.h"
#include "platform/secrets/KeychainSecretStore.h"
#include "services/encryption/EncryptionService.h"
#include "tests/support/Async.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

const QSize keyRoadLargeWindow(1440, 900);
const QString keyFilePassphrase = QStringLiteral("walnut harbour lantern");
const QString keyRoadProbe = QStringLiteral("Sealed on the first computer");
const QString keyringLockedSentence = QStringLiteral("Your desktop keyring is locked. Unlock it, then try again.");
const QString keyringLockedHelp = QStringLiteral("You\u2019re still signed in. Quorell keeps your sign-in in your "
                                                 "desktop keyring and opens your workspace once it can read it there.");
const QString sessionNotKeptHeading =
    QStringLiteral("You\u2019ll have to sign in again the next time you open Quorell");

class LockedKeyringRoad : public testing::TestWithParam<QSize>
{};

TEST_P(LockedKeyringRoad, ALockedKeyringIsSaidInPlainWordsAndTryAgainOpensTheWorkspaceOnceItIsUnlocked)
{
    AppUnderTest app(GetParam(), QStringLiteral("key-road-locked"));
    ASSERT_TRUE(app.launch());
    ASSERT_TRUE(enterDemoUsersSignIn(app.person()));
    ASSERT_TRUE(waitToSeeThreadListed(app.person(), QStringLiteral("Weekly planning")));
    app.person().look(QStringLiteral("signed-in"));

    // The desktop locks the keyring while the app is closed.
    ASSERT_TRUE(quitWithTheKeyboard(app));
    ASSERT_TRUE(sessionkeyring::lock());
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    // Still signed in, waiting for the keyring: no sign-in screen.
    ASSERT_TRUE(person.waitToSee(keyringLockedSentence));
    const QPointer<QWidget> heading =
        person.waitToSee(QStringLiteral("Quorell can\u2019t open your saved sign-in yet"));
    ASSERT_TRUE(heading);
    EXPECT_FALSE(person.seesText(QStringLiteral("Continue with Email")));
    // The window itself says what is wrong and what to do, where the person
    // looks: not a banner over an empty window.
    EXPECT_TRUE(person.seesText(keyringLockedHelp));
    const QRect said = person.seenRect(*heading);
    EXPECT_GT(said.top(), person.window().height() / 4) << "the explanation sits at the window's top edge";
    person.look(QStringLiteral("locked"));

    // Trying while it is still locked changes nothing.
    ASSERT_TRUE(person.click(QStringLiteral("Try Again")));
    const QPointer<QWidget> tryAgain = person.waitToSee(QStringLiteral("Try Again"));
    ASSERT_TRUE(tryAgain);
    EXPECT_TRUE(person.waitUntil([&] { return tryAgain && tryAgain->isEnabled(); }, QStringLiteral("Try Again back")));
    EXPECT_TRUE(sessionkeyring::isLocked());
    EXPECT_TRUE(person.seesText(keyringLockedSentence));
    EXPECT_FALSE(person.seesText(QStringLiteral("Continue with Email")));
    person.look(QStringLiteral("still-locked"));

    // Unlocked, one more try opens the workspace.
    ASSERT_TRUE(sessionkeyring::unlock());
    ASSERT_TRUE(person.click(QStringLiteral("Try Again")));
    EXPECT_TRUE(waitToSeeThreadListed(person, QStringLiteral("Weekly planning")));
    // The desktop's sidebar ends with the account's row.
    if (!seesTheNarrowLayout(person))
        EXPECT_TRUE(person.waitToSee(QStringLiteral("Demo User")));
    EXPECT_FALSE(person.seesTextContaining(QStringLiteral("keyring is locked")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Continue with Email")));
    person.look(QStringLiteral("unlocked"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, LockedKeyringRoad, roadWindowSizes(), windowSizeName);

TEST(KeyRoad, SigningInWhileTheKeyringIsLockedSaysSoAndTryAgainKeepsTheSessionOnceItIsUnlocked)
{
    // Nothing stored yet: a locked keyring holds nothing to wait for.
    ASSERT_TRUE(sessionkeyring::lock());
    AppUnderTest app(keyRoadLargeWindow, QStringLiteral("key-road-locked-sign-in"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(enterDemoUsersSignIn(person));
    ASSERT_TRUE(person.waitToSee(sessionNotKeptHeading));
    // The account's new key cannot be kept either: the key screen says why.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Encryption Key Unavailable")));
    person.look(QStringLiteral("signed-in-locked"));
    const QList<QWidget *> tryAgain = person.seenWithText(QStringLiteral("Try Again"));
    EXPECT_EQ(tryAgain.size(), 2) << "the notice's and the key screen's";

    // Unlocked, the key screen's Try Again stores the key and keeps the session too.
    ASSERT_TRUE(sessionkeyring::unlock());
    ASSERT_TRUE(person.click(person.lowestSeenContaining(QStringLiteral("Try Again"))));
    EXPECT_TRUE(waitToSeeThreadListed(person, QStringLiteral("Weekly planning")));
    EXPECT_TRUE(
        person.waitUntil([&] { return !person.seesText(sessionNotKeptHeading); }, QStringLiteral("the notice gone")));
    person.look(QStringLiteral("kept"));

    ASSERT_TRUE(quitWithTheKeyboard(app));
    ASSERT_TRUE(app.launch());
    EXPECT_TRUE(waitToSeeThreadListed(app.person(), QStringLiteral("Weekly planning")))
        << "not signed in at the next start";
    app.person().look(QStringLiteral("next-start"));
}

// The shown file dialog of that name, a window of its own.
QFileDialog *shownKeyFileDialog(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QFileDialog *>(top);
        if (dialog && dialog->objectName() == name && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The key screen's texts lie below the fold of a small window.
class SecondComputerKeyRoad : public testing::TestWithParam<QSize>
{};

TEST_P(SecondComputerKeyRoad, TheKeyExportedThroughTheFileMenuOpensTheAccountThere)
{
    AppUnderTest app(GetParam(), QStringLiteral("key-road-second-computer"));
    const QString keyFile = QDir::home().filePath(QStringLiteral("Quorell encryption key.quorellkey"));
    QString planText;
    ASSERT_TRUE(app.launch());
    ASSERT_TRUE(enterDemoUsersSignIn(app.person()));
    {
        Person &person = app.person();
        ASSERT_TRUE(openThread(person, QStringLiteral("Weekly planning")));
        const QPointer<QWidget> plan = waitForThePlanLoaded(person);
        ASSERT_TRUE(plan);
        ASSERT_TRUE(scrollToThePlan(person, *plan));
        planText = shownText(*plan);
        person.look(QStringLiteral("first-computer"));

        ASSERT_TRUE(person.choose(QStringLiteral("File"), QStringLiteral("Export Encryption Key\u2026")));
        QFileDialog *dialog = nullptr;
        ASSERT_TRUE(person.waitUntil([&] { return (dialog = shownKeyFileDialog(QStringLiteral("keyFileSaveDialog"))); },
            QStringLiteral("the dialog to save the key file in")));
        person.look(QStringLiteral("export-dialog"));
        // Named and placed for the person: the name field holds the name, in the home folder.
        EXPECT_FALSE(person.seenWithTextInside(*dialog, QStringLiteral("Quorell encryption key.quorellkey")).isEmpty());
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir::home().canonicalPath());
        const QList<QWidget *> save = person.seenWithTextInside(*dialog, QStringLiteral("Save"));
        ASSERT_EQ(save.size(), 1);
        ASSERT_TRUE(person.click(save.first()));

        // Chosen twice, the passphrase seals the key.
        ASSERT_TRUE(person.waitToSee(QStringLiteral("Repeat Passphrase")));
        person.look(QStringLiteral("export-passphrase"));
        person.type(keyFilePassphrase);
        ASSERT_TRUE(person.click(QStringLiteral("Repeat Passphrase")));
        person.type(keyFilePassphrase);
        person.look(QStringLiteral("export-passphrase-typed"));
        ASSERT_TRUE(person.click(QStringLiteral("Export")));
        ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Your encryption key was saved")));
        person.look(QStringLiteral("exported"));
        ASSERT_TRUE(person.click(QStringLiteral("OK")));
        EXPECT_TRUE(person.waitUntil(
            [&] { return !person.seesTextContaining(QStringLiteral("Your encryption key was saved")); },
            QStringLiteral("the alert closed")));
        EXPECT_TRUE(QFileInfo::exists(keyFile));
    }
    // What the account's key sealed here opens with the key the file brings.
    const QString sealed = test::runTask(app.root().encryption().encryptString(keyRoadProbe));
    const QString keyAccount = app.root().encryption().keychainAccount(QStringLiteral("demo-identity-uid-1"));

    // The second computer: the same account, without its key.
    ASSERT_TRUE(quitWithTheKeyboard(app));
    test::runTask(KeychainSecretStore().remove(EncryptionService::synchronizableService, keyAccount));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    // Still signed in from before: signing out, as nobody is on a new computer.
    ASSERT_TRUE(person.click(person.waitToSee(QStringLiteral("Sign Out"))));
    ASSERT_TRUE(enterDemoUsersSignIn(person));
    const QPointer<QWidget> title = person.waitToSee(QStringLiteral("Waiting for Encryption Key"));
    ASSERT_TRUE(title);
    person.look(QStringLiteral("second-computer"));
    // The way in is in sight as the screen opens, whole.
    const QList<QWidget *> importKey = person.seenWithText(QStringLiteral("Import Key\u2026"));
    ASSERT_EQ(importKey.size(), 1) << "Import Key\u2026 is not in sight without scrolling";
    EXPECT_EQ(person.seenRect(*importKey.first()).size(), importKey.first()->size());
    EXPECT_TRUE(person.seesTextContaining(QStringLiteral("this computer's desktop keyring (Secret Service)")));
    // Nothing syncs the key here: the other button looks in the keyring again.
    EXPECT_TRUE(person.seesText(QStringLiteral("Check Again")));
    EXPECT_FALSE(person.seesTextContaining(QStringLiteral("Sync")));
    // How to move the key, in words true here, read down to the end.
    QWidget *screen = Person::around(title, QStringLiteral("keySyncScroll"));
    ASSERT_TRUE(screen);
    for (const QString &tip :
        {QStringLiteral("On a device where you're signed in, choose File \u2192 Export Encryption Key\u2026"),
            QStringLiteral("Bring the file to this computer and choose Import Key\u2026"),
            QStringLiteral("Enter the passphrase you chose when you exported it")})
        EXPECT_TRUE(person.scrollUntil(
            screen, -1, [&] { return person.seesText(tip); }, tip));
    person.look(QStringLiteral("second-computer-tips"));

    ASSERT_TRUE(person.scrollUntil(
        screen, 1, [&] { return person.seesText(QStringLiteral("Import Key\u2026")); },
        QStringLiteral("Import Key\u2026")));
    ASSERT_TRUE(person.click(QStringLiteral("Import Key\u2026")));
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(person.waitUntil([&] { return (dialog = shownKeyFileDialog(QStringLiteral("keyFileOpenDialog"))); },
        QStringLiteral("the dialog to choose the key file in")));
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir::home().canonicalPath());
    ASSERT_TRUE(person.clickNamed(QStringLiteral("fileNameEdit")));
    person.type(QFileInfo(keyFile).fileName());
    person.look(QStringLiteral("import-dialog"));
    person.press(Qt::Key_Return);

    // A wrong passphrase first: the sheet says so and stays for another.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Passphrase")));
    person.type(QStringLiteral("walnut harbour lanterns"));
    ASSERT_TRUE(person.click(QStringLiteral("Import")));
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("That passphrase doesn\u2019t open this key file.")));
    person.look(QStringLiteral("import-wrong-passphrase"));
    // Emptied for the next try, and ready for it.
    const QPointer<QWidget> field = person.waitToSee(QStringLiteral("Passphrase"));
    ASSERT_TRUE(field);
    EXPECT_TRUE(person.hasFocusIn(*field)) << "the focus is on " << Person::describe(person.focus()).toStdString();
    person.type(keyFilePassphrase);
    ASSERT_TRUE(person.click(QStringLiteral("Import")));

    // The account's workspace, its threads reading as they did.
    ASSERT_TRUE(openThread(person, QStringLiteral("Weekly planning")));
    const QPointer<QWidget> plan = waitForThePlanLoaded(person);
    ASSERT_TRUE(plan);
    ASSERT_TRUE(scrollToThePlan(person, *plan));
    EXPECT_EQ(shownText(*plan), planText);
    person.look(QStringLiteral("imported"));
    EXPECT_EQ(test::runTask(app.root().encryption().decryptString(sealed, {})), keyRoadProbe);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, SecondComputerKeyRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
