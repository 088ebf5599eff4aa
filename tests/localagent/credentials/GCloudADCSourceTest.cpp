// Google application-default credentials and the project of the active
// gcloud configuration, each file read under its own grant.

#include "localagent/credentials/GCloudADCSource.h"

#include "localagent/files/FileAccessManager.h"
#include "tests/localagent/LocalToolsFolderTree.h"
#include "tests/support/FakeUserDefaults.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::gcloudadcsourcetest {
namespace {

const QByteArray authorizedUser =
    R"({"type": "authorized_user", "client_id": "id", "client_secret": "cs", "refresh_token": "rt"})";

TEST(GCloudADCSourceParsing, TheProjectOfTheCoreSection)
{
    struct Case
    {
        QString text;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {u"[core]\naccount = me@example.com\nproject = my-project\n"_s, u"my-project"_s},
        {u"[ CORE ]\r\n  Project=  p1 \r\n"_s, u"p1"_s},
        {u"[compute]\nproject = other\n[core]\nproject = mine"_s, u"mine"_s},
        {u"project = before-any-section\n[core]\n"_s, std::nullopt},
        {u"[core]\n# project = a\n; project = b\nproject c\n"_s, std::nullopt},
        {u"[core]\nproject =\nproject = late"_s, std::nullopt}, // the first project line decides
        {u""_s, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(GCloudADCSource::coreProject(c.text), c.expected);
    }
}

TEST(GCloudADCSourceParsing, TheDefaultsComeFromTheEnvironmentTheHomeAndTheUsersPick)
{
    QProcessEnvironment environment;
    EXPECT_EQ(GCloudADCSource::defaultConfigDirectory(environment, u"/home/me"_s), u"/home/me/.config/gcloud"_s);
    environment.insert(u"CLOUDSDK_CONFIG"_s, u"/srv/gcloud"_s);
    EXPECT_EQ(GCloudADCSource::defaultConfigDirectory(environment, u"/home/me"_s), u"/srv/gcloud"_s);

    test::FakeUserDefaults defaults;
    FileAccessManager files{defaults, {.realHome = u"/home/me"_s, .printWarning = {}}};
    EXPECT_EQ(GCloudADCSource::live(files, defaults).credentialsPathOverride, std::nullopt);
    defaults.setString(u"quorell_gcloud_adc_credentials_path"_s, u"/picked/adc.json"_s);
    EXPECT_EQ(GCloudADCSource::live(files, defaults).credentialsPathOverride, u"/picked/adc.json"_s);
}

class GCloudADCSourceTest : public ::testing::Test
{
protected:
    std::optional<VertexADCParser::ParsedConfig> load(const std::optional<QString> &override = std::nullopt)
    {
        return GCloudADCSource{
            .fileAccessManager = files,
            .configDirectoryPath = gcloud,
            .credentialsPathOverride = override,
        }
            .loadConfig();
    }

    test::LocalToolsFolderTree tree;
    QString home = tree.makeFolder(u"home"_s);
    QString gcloud = tree.makeFolder(u"home/.config/gcloud"_s);
    test::FakeUserDefaults defaults;
    FileAccessManager files{defaults, {.realHome = home, .printWarning = {}}};
};

TEST_F(GCloudADCSourceTest, TheFilesQuotaProjectElseTheActiveConfigurationsProject)
{
    tree.makeFile(u"home/.config/gcloud/application_default_credentials.json"_s, authorizedUser + "\n");
    tree.makeFile(u"home/.config/gcloud/active_config"_s, "dev\n");
    tree.makeFile(u"home/.config/gcloud/configurations/config_dev"_s, "[core]\nproject = my-project\n");
    tree.makeFile(u"home/.config/gcloud/configurations/config_default"_s, "[core]\nproject = fallback\n");
    EXPECT_EQ(load(), std::nullopt) << "no grant yet";

    ASSERT_TRUE(files.addCredentialFolder(gcloud));
    const std::optional<VertexADCParser::ParsedConfig> config = load();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->credentialJSON, QString::fromUtf8(authorizedUser));
    EXPECT_EQ(config->projectId, u"my-project"_s);

    tree.makeFile(u"home/.config/gcloud/active_config"_s, " \n");
    EXPECT_EQ(load()->projectId, u"fallback"_s);
    QFile::remove(tree.path(u"home/.config/gcloud/active_config"_s));
    EXPECT_EQ(load()->projectId, u"fallback"_s);

    // A quota project in the file wins; an empty one does not.
    const QByteArray withQuota = R"({"type": "authorized_user", "client_id": "i", "client_secret": "s",
        "refresh_token": "r", "quota_project_id": "quota"})";
    tree.makeFile(u"home/.config/gcloud/application_default_credentials.json"_s, withQuota);
    EXPECT_EQ(load()->projectId, u"quota"_s);
    tree.makeFile(u"home/.config/gcloud/application_default_credentials.json"_s,
        R"({"type": "authorized_user", "client_id": "i", "client_secret": "s", "refresh_token": "r",
                      "quota_project_id": ""})");
    EXPECT_EQ(load()->projectId, u"fallback"_s);

    // Without any configuration the empty quota project stays as it came.
    QFile::remove(tree.path(u"home/.config/gcloud/configurations/config_default"_s));
    EXPECT_EQ(load()->projectId, u""_s);

    tree.makeFile(u"home/.config/gcloud/application_default_credentials.json"_s,
        R"({"type": "service_account", "private_key": "k", "project_id": "p"})");
    EXPECT_EQ(load(), std::nullopt);
}

TEST_F(GCloudADCSourceTest, APickedFileGrantedAloneGivesNoProjectFromTheUngrantedConfiguration)
{
    const QString picked = tree.makeFile(u"downloads/adc.json"_s, authorizedUser);
    tree.makeFile(u"home/.config/gcloud/configurations/config_default"_s, "[core]\nproject = my-project\n");
    ASSERT_TRUE(files.addCredentialFolder(picked));

    const std::optional<VertexADCParser::ParsedConfig> config = load(picked);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->projectId, std::nullopt);

    ASSERT_TRUE(files.addCredentialFolder(gcloud));
    EXPECT_EQ(load(picked)->projectId, u"my-project"_s);
    // The default file is not there; the pick is what counts.
    EXPECT_EQ(load(), std::nullopt);
}

TEST_F(GCloudADCSourceTest, AConfigurationNameCannotLeadOutOfTheConfigurationsFolder)
{
    tree.makeFile(u"home/.config/gcloud/application_default_credentials.json"_s, authorizedUser);
    tree.makeFile(u"home/.config/gcloud/active_config"_s, "x/../../outside\n");
    tree.makeFile(u"home/.config/gcloud/outside"_s, "[core]\nproject = not-a-configuration\n");
    tree.makeFile(u"home/.config/gcloud/configurations/config_default"_s, "[core]\nproject = default-project\n");
    ASSERT_TRUE(files.addCredentialFolder(gcloud));

    EXPECT_EQ(load()->projectId, std::nullopt);
}

} // namespace
} // namespace quorell::gcloudadcsourcetest
