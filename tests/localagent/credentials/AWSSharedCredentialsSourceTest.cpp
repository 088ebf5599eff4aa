// AWS profiles from the shared credentials and config files: the INI
// reading, regions from either file, the order of profiles, and reads only
// under the user's grants (links, missing files, pipes, a config file
// granted apart).

#include "localagent/credentials/AWSSharedCredentialsSource.h"

#include "localagent/files/FileAccessManager.h"
#include "tests/localagent/LocalToolsFolderTree.h"
#include "tests/support/FakeUserDefaults.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::awssharedcredentialssourcetest {
namespace {

using Profile = AWSSharedCredentialsSource::ProfileCredentials;
using Section = AWSSharedCredentialsSource::Section;

QStringList namesOf(const QList<Profile> &profiles)
{
    QStringList names;
    for (const Profile &profile : profiles)
        names.append(profile.profile);
    return names;
}

TEST(AWSSharedCredentialsParsing, Sections)
{
    struct Case
    {
        QString text;
        QList<Section> expected;
    };
    const Case cases[] = {
        {u"[default]\na = 1\n\n  b = 2\n[ work ]  \r\nc=3\r\n"_s,
            {{u"default"_s, u"a = 1\n  b = 2"_s}, {u"work"_s, u"c=3"_s}}},
        // Lines before the first header are dropped; two sections of one
        // name stay two; an empty section has an empty body.
        {u"aws_access_key_id = stray\n[a]\n[a]\nx=1"_s, {{u"a"_s, u""_s}, {u"a"_s, u"x=1"_s}}},
        {u"[unclosed\nx=1\n[]\ny=2"_s, {{u""_s, u"y=2"_s}}},
        {u"no headers at all"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(AWSSharedCredentialsSource::parseSections(c.text), c.expected);
    }
}

TEST(AWSSharedCredentialsParsing, RegionLines)
{
    struct Case
    {
        QString body;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {u"output = json\n  Region =  eu-west-1 \n"_s, u"eu-west-1"_s},
        {u"# region = us-east-1\nregion = eu-north-1"_s, u"eu-north-1"_s},
        {u"region: eu-west-1"_s, std::nullopt},
        {u"region =\nregion = us-east-1"_s, std::nullopt}, // the first region line decides
        {u"regions = x\nsub_region = y"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        EXPECT_EQ(AWSSharedCredentialsSource::regionValue(c.body), c.expected);
    }
}

TEST(AWSSharedCredentialsParsing, ProfilesTakeRegionsFromEitherFileAndComeInOrder)
{
    const QString credentials = uR"(aws_access_key_id = BEFORE
aws_secret_access_key = HEADER
[dev]
aws_access_key_id = AKID_DEV
aws_secret_access_key = dev-secret
[default]
aws_access_key_id = AKID_DEFAULT
aws_secret_access_key = default-secret
region = us-east-1
[work]
aws_access_key_id = AKID_WORK
aws_secret_access_key = work-secret
[Ops]
aws_access_key_id = AKID_OPS
aws_secret_access_key = ops-secret
[half]
aws_access_key_id = AKID_HALF
[capital]
aws_access_key_id = AKID_CAP
aws_secret_access_key = cap-secret
[colon]
aws_access_key_id = AKID_COLON
aws_secret_access_key = colon-secret
)"_s;
    const QString config = uR"([default]
region = eu-west-1
[profile work]
region = eu-central-1
[profile dev]
region: ap-south-1
[Profile capital]
region = sa-east-1
[profile colon]
aws_access_key_id = K
aws_secret_access_key = S
region: ca-central-1
[profile work]
region = eu-west-3
)"_s;

    const QList<Profile> profiles = AWSSharedCredentialsSource::parseProfiles(credentials, config, u"work"_s);
    // The selected one, "default", then by name with capitals first.
    EXPECT_EQ(namesOf(profiles), (QStringList{u"work"_s, u"default"_s, u"Ops"_s, u"capital"_s, u"colon"_s, u"dev"_s}));
    const QList<Profile> expected{
        {u"work"_s, u"AKID_WORK"_s, u"work-secret"_s, u"eu-west-3"_s},          // a later config section replaces
        {u"default"_s, u"AKID_DEFAULT"_s, u"default-secret"_s, u"us-east-1"_s}, // its own region wins
        {u"Ops"_s, u"AKID_OPS"_s, u"ops-secret"_s, std::nullopt},
        {u"capital"_s, u"AKID_CAP"_s, u"cap-secret"_s, std::nullopt},        // "Profile capital" names another
        {u"colon"_s, u"AKID_COLON"_s, u"colon-secret"_s, u"ca-central-1"_s}, // read with the keys
        {u"dev"_s, u"AKID_DEV"_s, u"dev-secret"_s, std::nullopt},            // "region:" alone is no region line
    };
    EXPECT_EQ(profiles, expected);

    EXPECT_EQ(namesOf(AWSSharedCredentialsSource::parseProfiles(credentials, {}, u"default"_s)).first(3),
        (QStringList{u"default"_s, u"Ops"_s, u"capital"_s}));
    EXPECT_EQ(namesOf(AWSSharedCredentialsSource::parseProfiles(credentials, {}, u"missing"_s)).first(2),
        (QStringList{u"default"_s, u"Ops"_s}));
}

TEST(AWSSharedCredentialsParsing, DefaultPathsComeFromTheEnvironmentElseTheHome)
{
    QProcessEnvironment environment;
    EXPECT_EQ(AWSSharedCredentialsSource::defaultCredentialsFilePath(environment, u"/home/me"_s),
        u"/home/me/.aws/credentials"_s);
    EXPECT_EQ(AWSSharedCredentialsSource::defaultConfigFilePath(environment, u"/home/me"_s), u"/home/me/.aws/config"_s);
    environment.insert(u"AWS_SHARED_CREDENTIALS_FILE"_s, u"/keys/aws"_s);
    environment.insert(u"AWS_CONFIG_FILE"_s, u"/keys/aws-config"_s);
    EXPECT_EQ(AWSSharedCredentialsSource::defaultCredentialsFilePath(environment, u"/home/me"_s), u"/keys/aws"_s);
    EXPECT_EQ(AWSSharedCredentialsSource::defaultConfigFilePath(environment, u"/home/me"_s), u"/keys/aws-config"_s);
}

class AWSSharedCredentialsSourceTest : public ::testing::Test
{
protected:
    QList<Profile> load(const QString &credentialsPath, const QString &configPath, const QString &profile = {})
    {
        QProcessEnvironment environment;
        if (!profile.isEmpty())
            environment.insert(u"AWS_PROFILE"_s, profile);
        const AWSSharedCredentialsSource source{
            .fileAccessManager = files,
            .credentialsFilePathValue = credentialsPath,
            .configFilePathValue = configPath,
            .environment = environment,
        };
        return source.loadProfiles();
    }

    test::LocalToolsFolderTree tree;
    QString home = tree.makeFolder(u"home"_s);
    test::FakeUserDefaults defaults;
    FileAccessManager files{defaults, {.realHome = home, .printWarning = {}}};
    QString credentials = tree.makeFile(u"home/.aws/credentials"_s,
        "\xEF\xBB\xBF[default]\r\naws_access_key_id = AKID\r\naws_secret_access_key = s3cr3t\r\n"
        "[work]\r\naws_access_key_id=AKID_WORK\r\naws_secret_access_key=work-secret\r\n");
    QString config = tree.makeFile(u"home/.aws/config"_s, "[profile work]\r\nregion = eu-west-1\r\n");
};

TEST_F(AWSSharedCredentialsSourceTest, ReadsTheFilesUnderTheirGrantWithNothingOfTheLineEndsLeft)
{
    EXPECT_TRUE(load(credentials, config).isEmpty()) << "no grant yet";

    ASSERT_TRUE(files.addCredentialFolder(home + u"/.aws"_s));
    const QList<Profile> expected{
        {u"work"_s, u"AKID_WORK"_s, u"work-secret"_s, u"eu-west-1"_s},
        {u"default"_s, u"AKID"_s, u"s3cr3t"_s, std::nullopt},
    };
    EXPECT_EQ(load(credentials, config, u"work"_s), expected);
    // Through a link to the granted file.
    tree.makeLink(u"elsewhere/credentials"_s, credentials);
    EXPECT_EQ(load(tree.path(u"elsewhere/credentials"_s), config).size(), 2);
}

TEST_F(AWSSharedCredentialsSourceTest, TheConfigFileNeedsAGrantOfItsOwn)
{
    ASSERT_TRUE(files.addCredentialFolder(credentials));
    const QList<Profile> profiles = load(credentials, config, u"work"_s);
    ASSERT_EQ(profiles.size(), 2);
    EXPECT_EQ(profiles.at(0).region, std::nullopt);

    ASSERT_TRUE(files.addCredentialFolder(config));
    EXPECT_EQ(load(credentials, config, u"work"_s).at(0).region, u"eu-west-1"_s);
}

TEST_F(AWSSharedCredentialsSourceTest, PlacesThatCannotBeReadGiveNothingOrNoConfig)
{
    const QString granted = tree.makeFolder(u"granted"_s);
    ASSERT_TRUE(files.addCredentialFolder(granted));
    const QString goodCredentials =
        tree.makeFile(u"granted/credentials"_s, "[default]\naws_access_key_id=A\naws_secret_access_key=S\n");
    // A link in the grant to a file outside every grant is no way out.
    tree.makeLink(u"granted/out"_s, credentials);
    tree.makeFifo(u"granted/pipe"_s);
    tree.makeFile(u"granted/latin1"_s, "[default]\naws_access_key_id=A\naws_secret_access_key=\xE9t\xE9\n");
    tree.makeFile(u"granted/big"_s, QByteArray(1'048'577, '#'));

    for (const QString &unreadable :
        {tree.path(u"granted/out"_s), tree.path(u"granted/pipe"_s), tree.path(u"granted/latin1"_s),
            tree.path(u"granted/big"_s), tree.path(u"granted/missing/credentials"_s), granted}) {
        SCOPED_TRACE(unreadable.toStdString());
        EXPECT_TRUE(load(unreadable, {}).isEmpty());
        // As the config file, it only takes the regions away.
        const QList<Profile> profiles = load(goodCredentials, unreadable);
        ASSERT_EQ(profiles.size(), 1);
        EXPECT_EQ(profiles.at(0).region, std::nullopt);
    }
}

} // namespace
} // namespace quorell::awssharedcredentialssourcetest
