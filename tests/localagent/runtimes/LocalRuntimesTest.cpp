// What the relay reaches of the runtimes: the granted folders by the id text
// the relay names them with, a signal for a change of those grants only,
// and the gateway clients of running requests.

#include "localagent/runtimes/LocalRuntimes.h"

#include "localagent/files/FileAccessManager.h"
#include "localagent/openclaw/OpenClawGatewayClients.h"
#include "localagent/openclaw/OpenClawGatewayDeviceIdentityStore.h"
#include "localagent/openclaw/OpenClawGatewayRPCClient.h"
#include "tests/localagent/LocalToolsFolderTree.h"
#include "tests/support/Async.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/FakeUserDefaults.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace quorell::localruntimestest {
namespace {

// The runtimes object is tested over a real file access manager and a real client registry, with
// the user defaults and the home folder faked. Tests change the manager or the registry directly
// and then read the effect through the runtimes. Member order matters: home is made from the tree,
// files from home and the defaults, and runtimes refers to files and clients, so it comes last.
class LocalRuntimesTest : public ::testing::Test
{
protected:
    test::LocalToolsFolderTree tree;
    QString home = tree.makeFolder(u"home"_s);
    test::FakeUserDefaults defaults;
    FileAccessManager files{defaults, FileAccessManager::Dependencies{.realHome = home, .printWarning = {}}};
    OpenClawGatewayClients clients;
    // The callback returns the fixture's registry by reference, so clients inserted after
    // construction are seen as well.
    LocalRuntimes runtimes{{
        .files = files,
        .openClawClients = [this]() -> OpenClawGatewayClients & { return clients; },
        .claude = {},
        .hermesLocalRuns = {},
    }};
};

TEST_F(LocalRuntimesTest, NamesTheGrantedFoldersByTheirUpperCaseIdsAndSignalsOnlyTheirChanges)
{
    int changes = 0;
    QObject::connect(&runtimes, &LocalAgentRuntimes::allowedFoldersChanged, [&] { ++changes; });
    ASSERT_TRUE(files.addFolder(tree.makeFolder(u"projects"_s)));
    ASSERT_TRUE(files.addCredentialFolder(tree.makeFolder(u"cloud"_s)));

    ASSERT_EQ(files.allowedFolders().size(), 1);
    // QUuid writes its hex digits in lower case, hence the conversion to the upper-case form the
    // runtimes give out.
    const QString id = files.allowedFolders().first().id.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(runtimes.allowedFolderIds(), QStringList{id});
    // Two folders were added, but the credential folder neither shows up in the allowed list nor
    // raises the signal.
    EXPECT_EQ(changes, 1);
    files.removeAllowedFolder(files.allowedFolders().first().id);
    EXPECT_TRUE(runtimes.allowedFolderIds().isEmpty());
    EXPECT_EQ(changes, 2);
}

TEST_F(LocalRuntimesTest, ListsAndClosesTheGatewayClientsOfRunningRequests)
{
    EXPECT_TRUE(runtimes.openClawClientRequestIds().isEmpty());
    test::FakeSecretStore secrets;
    test::FakeInfoDictionary info;
    OpenClawGatewayDeviceIdentityStore identities{secrets};
    auto client = std::make_shared<OpenClawGatewayRPCClient>(
        OpenClawGatewayRPCClient::Dependencies::live(secrets, identities, info));
    // The client never connects: being registered under its request id is enough to be listed and
    // closed.
    clients.insert(u"req-1"_s, client);
    EXPECT_EQ(runtimes.openClawClientRequestIds(), QStringList{u"req-1"_s});
    test::runTask(runtimes.closeOpenClawClient(u"req-1"_s));
    EXPECT_TRUE(runtimes.openClawClientRequestIds().isEmpty());
}

} // namespace
} // namespace quorell::localruntimestest
