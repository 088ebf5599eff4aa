// The This Computer pane's logic: the local agent line, the login item and
// the folder lists over a real file-access manager in a temporary home.

#include "viewmodels/settings/ThisMacPaneModel.h"

#include "tests/support/FakeLoginItem.h"
#include "tests/support/FakeUserDefaults.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::thismacpanemodeltest {
namespace {

// The switch is looked at first, so a connected or failed relay still reads "Off" when the agent
// is switched off. The error text is used only with the error status, and an empty or missing one
// gives "Can't connect".
TEST(ThisMacPaneModelTest, TheLocalAgentLineFollowsTheSwitchThenTheRelay)
{
    using S = LocalAgentServiceStatus;
    using I = ThisMacInk;
    const struct
    {
        bool enabled;
        S status;
        std::optional<QString> error;
        LocalAgentStatusLine line;
    } cases[] = {
        // Off says so whatever the relay still does.
        {false, S::connected, {}, {u"Off"_s, I::secondary, I::secondary}},
        {false, S::error, u"Refused"_s, {u"Off"_s, I::secondary, I::secondary}},
        {true, S::disconnected, {}, {u"Not connected"_s, I::secondary, I::secondary}},
        {true, S::connecting, {}, {u"Connecting…"_s, I::accent, I::secondary}},
        {true, S::connected, {}, {u"Connected"_s, I::tertiary, I::secondary}},
        {true, S::error, u"Relay refused the key"_s, {u"Relay refused the key"_s, I::error, I::error}},
        {true, S::error, u""_s, {u"Can't connect"_s, I::error, I::error}},
        {true, S::error, std::nullopt, {u"Can't connect"_s, I::error, I::error}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(localAgentStatusLine(c.enabled, c.status, c.error), c.line) << c.line.text.toStdString();
}

// Builds the pane's three sources afresh for each test: a scripted local agent, a fake login item
// and a real file-access manager. The temporary home comes first because the manager is given its
// path.
struct ThisMacPaneFixture : ::testing::Test
{
    QTemporaryDir home;
    test::FakeUserDefaults defaults;
    // With realHome set to the temporary directory, credential locations such as ~/.ssh are looked
    // for there and not in the home of whoever runs the tests.
    FileAccessManager files{defaults, {.realHome = home.path(), .printWarning = {}}};
    test::FakeLoginItem loginItem;
    // Setting the agent through the model never changes this value; the request is only noted in
    // agentSwitches.
    bool agentEnabled = false;
    QList<bool> agentSwitches;

    ThisMacPaneModel::LocalAgent localAgent()
    {
        // The callbacks capture the fixture, so a model made from them must not outlive it.
        // observe drops its callback, so the model is never told of a change in the agent.
        return {.isUserEnabled = [this] { return agentEnabled; },
            .status = [] { return LocalAgentServiceStatus::connected; },
            .lastErrorMessage = [] { return std::optional<QString>(); },
            .setUserEnabled = [this](bool on) { agentSwitches.append(on); },
            .observe = [](const QObject *, std::function<void()>) {}};
    }

    // Creates the folder with any missing parents and returns the full path, which the tests also
    // use as the expected value.
    QString folder(const QString &relative)
    {
        const QString path = QDir(home.path()).filePath(relative);
        QDir().mkpath(path);
        return path;
    }

    // Leaves out the ids, so lists are compared by path and order alone.
    static QStringList pathsOf(const QList<FileAccessManager::AllowedFolder> &folders)
    {
        QStringList paths;
        for (const auto &f : folders)
            paths.append(f.path);
        return paths;
    }
};

// The pane shows what the service reports, not what was asked of it. The service here notes the
// request without acting on it, so the switch stays off.
TEST_F(ThisMacPaneFixture, TheAgentSwitchOnlyAsksTheService)
{
    ThisMacPaneModel model(localAgent(), loginItem, files);
    model.setAgentsEnabled(true);
    EXPECT_EQ(agentSwitches, QList<bool>{true});
    EXPECT_FALSE(model.agentsEnabled());
}

TEST_F(ThisMacPaneFixture, TheLoginSwitchShowsWhatTheDesktopReportsAfterEachChange)
{
    loginItem.current = LoginItemStatus::notFound;
    ThisMacPaneModel model(localAgent(), loginItem, files);
    EXPECT_FALSE(model.opensAtLogin());
    EXPECT_FALSE(model.loginCaption());
    // Read once at construction, not again until the pane changes it.
    loginItem.current = LoginItemStatus::enabled;
    EXPECT_FALSE(model.opensAtLogin());

    loginItem.current = LoginItemStatus::notRegistered;
    // The fake registers the item, and the model reads the status again afterwards. That is what
    // turns the switch on.
    model.setOpensAtLogin(true);
    EXPECT_TRUE(model.opensAtLogin());
    EXPECT_FALSE(model.loginCaption());

    // The attempt to unregister fails, so the status read back is still enabled: the switch stays
    // on and the caption explains why.
    loginItem.changesSucceed = false;
    model.setOpensAtLogin(false);
    EXPECT_TRUE(model.opensAtLogin());
    ASSERT_TRUE(model.loginCaption());
    EXPECT_EQ(model.loginCaption()->ink, ThisMacInk::error);
    EXPECT_TRUE(model.loginCaption()->text.startsWith(u"Quorell couldn't change this."_s));

    // The error stays until a change succeeds.
    loginItem.changesSucceed = true;
    model.setOpensAtLogin(false);
    EXPECT_FALSE(model.opensAtLogin());
    EXPECT_FALSE(model.loginCaption());
    // The failed attempt is in the list too, and the model has not tried again on its own: three
    // changes, three calls.
    EXPECT_EQ(loginItem.calls, (QStringList{u"register"_s, u"unregister"_s, u"unregister"_s}));
}

TEST_F(ThisMacPaneFixture, ACredentialLocationIsRefusedAndNamedByItsFullPath)
{
    ThisMacPaneModel model(localAgent(), loginItem, files);
    // A folder inside .ssh rather than .ssh itself, so the refusal has to cover what lies below a
    // credential location.
    const QString ssh = folder(u".ssh/inner"_s);
    model.addFolder(ssh);
    EXPECT_TRUE(model.allowedFolders().isEmpty());
    ASSERT_EQ(model.refusedFolderPath(), ssh);
    EXPECT_EQ(model.refusalMessage(),
        ssh + u" is a credential location, such as ~/.ssh, ~/.aws, ~/.hermes, a .env file, or a key, so it wasn't added."_s);
    model.dismissRefusal();
    EXPECT_FALSE(model.refusedFolderPath());
}

TEST_F(ThisMacPaneFixture, FoldersAreAddedOnceAndRemovedInPlace)
{
    ThisMacPaneModel model(localAgent(), loginItem, files);
    int changes = 0;
    QObject::connect(&model, &ThisMacPaneModel::changed, [&] { ++changes; });
    const QString code = folder(u"code"_s);
    const QString notes = folder(u"notes"_s);
    model.addFolder(code);
    model.addFolder(notes);
    // Adding a folder twice is neither an error nor a second entry. It is not refused, and the
    // list keeps its order: code, then notes.
    model.addFolder(code);
    EXPECT_FALSE(model.refusedFolderPath());
    ASSERT_EQ(pathsOf(model.allowedFolders()), (QStringList{code, notes}));
    // Only that listeners are told is checked; how many signals three calls give is left open.
    EXPECT_GT(changes, 0);

    model.removeAllowedFolder(model.allowedFolders().first().id);
    EXPECT_EQ(pathsOf(model.allowedFolders()), QStringList{notes});
    // What is saved is what is shown.
    FileAccessManager reloaded{defaults, {.realHome = home.path(), .printWarning = {}}};
    EXPECT_EQ(pathsOf(reloaded.allowedFolders()), QStringList{notes});
}

TEST_F(ThisMacPaneFixture, CredentialFoldersAreRemovedWithoutTouchingTheOthers)
{
    // Credential folders go in through the manager's own call, as addFolder on the model refuses
    // such places. They are added before the model is made, so it has to pick them up at
    // construction or when asked.
    ASSERT_TRUE(files.addCredentialFolder(folder(u".aws"_s)));
    ASSERT_TRUE(files.addCredentialFolder(folder(u".config/gcloud"_s)));
    ThisMacPaneModel model(localAgent(), loginItem, files);
    ASSERT_EQ(model.credentialFolders().size(), 2);
    // Removes by the id of the first entry, .aws, and expects the gcloud folder to remain.
    model.removeCredentialFolder(model.credentialFolders().first().id);
    EXPECT_EQ(pathsOf(model.credentialFolders()), QStringList{QDir(home.path()).filePath(u".config/gcloud"_s)});
}

} // namespace
} // namespace quorell::thismacpanemodeltest
