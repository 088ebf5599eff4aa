// The first step's detection: explicit runs and what they show, the
// credential finds and grants, the silent look when the step opens, runs
// and checks that overlap, and the provider-setup attempts of each.

#include "tests/viewmodels/aiconnections/LocalDetectionFixture.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::localdetectionmodeltest {
namespace {

using test::LocalDetectionModelTest;
using Location = LocalDetectionModel::CredentialLocation;

const QByteArray detectionAdc = R"({"type":"authorized_user","client_id":"cid","client_secret":"cs",)"
                                R"("refresh_token":"rt-secret","quota_project_id":"proj-7"})";
const QByteArray detectionAwsCredentials = "[default]\naws_access_key_id = AKIADEFAULT\n"
                                           "aws_secret_access_key = s-default\n"
                                           "[work]\naws_access_key_id = AKIAWORK\naws_secret_access_key = s-work\n";

TEST_F(LocalDetectionModelTest, ADetectionThatFindsNothingOffersEveryKindOfSetUpAndReportsTheMissOnce)
{
    LocalDetectionModel &detection = makeModel();
    EXPECT_FALSE(detection.showsAfterDetectionGroup());
    detection.detect();
    EXPECT_TRUE(detection.isDetectingLocalProviders());
    detection.detect(); // the button is disabled while it runs
    ASSERT_TRUE(test::pumpUntil([&] { return discoveries.waiting() == 1; }));
    EXPECT_FALSE(detection.showsNotFoundLine());
    discoveries.answer({});
    ASSERT_TRUE(test::pumpUntil([&] { return !detection.isDetectingLocalProviders(); }));

    EXPECT_TRUE(detection.showsNotFoundLine());
    EXPECT_TRUE(detection.showsAfterDetectionGroup());
    const QList<LocalDetectionModel::GatewayRow> rows = detection.localGatewayRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).label, u"Hermes"_s);
    EXPECT_EQ(rows.at(1).label, u"OpenClaw"_s);
    EXPECT_FALSE(rows.at(0).grantedPath);
    EXPECT_FALSE(detection.detectedVertexADC());
    EXPECT_FALSE(detection.selectedAWSProfileCredentials());
    EXPECT_FALSE(detection.awsGrantedPath());
    EXPECT_FALSE(detection.gcloudGrantedPath());

    const auto intent = analytics.client.last(u"provider_setup_intent"_s);
    EXPECT_EQ(intent[u"flow_id"_s], AnalyticsValue(u"flow-1"_s));
    EXPECT_EQ(intent[u"action"_s], AnalyticsValue(u"detect"_s));
    EXPECT_EQ(intent[u"provider"_s], AnalyticsValue(u"unknown"_s));
    EXPECT_EQ(intent[u"origin"_s], AnalyticsValue(u"detect_explicit"_s));
    EXPECT_EQ(intent[u"retry_of"_s], AnalyticsValue(u"none"_s));
    EXPECT_EQ(intent[u"selected_connection"_s], AnalyticsValue(u"not_applicable"_s));
    EXPECT_EQ(analytics.client.last(u"provider_setup_started"_s)[u"cache_hit"_s], AnalyticsValue(u"no"_s));
    const auto result = analytics.client.last(u"provider_setup_result"_s);
    EXPECT_EQ(result[u"outcome"_s], AnalyticsValue(u"none_found"_s));
    EXPECT_EQ(result[u"failure_category"_s], AnalyticsValue(u"not_found"_s));
    EXPECT_EQ(result[u"resolved_route"_s], AnalyticsValue(u"unknown"_s));
    EXPECT_EQ(result[u"relay_state"_s], AnalyticsValue(u"not_applicable"_s));
    EXPECT_EQ(analytics.sent("provider_setup_intent").size(), 1);
    EXPECT_EQ(analytics.sent("provider_setup_started").size(), 1);

    ASSERT_TRUE(detection.detectFoundNothing());
    EXPECT_EQ(detection.detectFoundNothing()->attempt.id, intent[u"attempt_id"_s].toPlainText());
    // Shown, hidden by a trip to step 2 and shown again: one report.
    detection.detectFailureShown();
    detection.detectFailureShown();
    ASSERT_EQ(analytics.sent("provider_setup_error_shown").size(), 1);
    EXPECT_EQ(analytics.client.last(u"provider_setup_error_shown"_s)[u"failure_category"_s],
        AnalyticsValue(u"not_found"_s));
}

TEST_F(LocalDetectionModelTest, ServersAndCredentialsFoundAreOfferedAndEachConnectsWithWhatItFound)
{
    write(u".config/gcloud/application_default_credentials.json"_s, detectionAdc);
    write(u".aws/credentials"_s, detectionAwsCredentials);
    write(u".aws/config"_s, "[profile work]\nregion = eu-west-1\n");
    ASSERT_TRUE(fileAccess.addCredentialFolder(home() + u"/.config/gcloud"_s));
    ASSERT_TRUE(fileAccess.addCredentialFolder(home() + u"/.aws"_s));
    LocalDetectionModel &detection = makeModel();
    detectFinding({server(u"hermes"_s, 8642, {u"m1"_s}), server(u"openai_compatible"_s, 1234)});

    EXPECT_FALSE(detection.showsNotFoundLine());
    EXPECT_FALSE(detection.detectFoundNothing());
    ASSERT_EQ(detection.localGatewayRows().size(), 1); // Hermes answered
    EXPECT_EQ(detection.localGatewayRows().first().provider, u"openclaw"_s);
    ASSERT_TRUE(detection.detectedVertexADC());
    EXPECT_EQ(detection.detectedVertexADC()->projectId, u"proj-7"_s);
    EXPECT_EQ(detection.gcloudGrantedPath(),
        FileAccessManager::AllowedFolder{.path = home() + u"/.config/gcloud"_s}.displayPath());
    ASSERT_EQ(detection.detectedAWSProfiles().size(), 2);
    EXPECT_EQ(detection.selectedAWSProfile(), u"default"_s); // the first
    EXPECT_EQ(analytics.client.last(u"provider_setup_result"_s)[u"outcome"_s], AnalyticsValue(u"success"_s));
    EXPECT_EQ(analytics.client.last(u"provider_setup_result"_s)[u"failure_category"_s], AnalyticsValue(u"none"_s));

    // A choice still found stays; a second run names the first one it retries.
    const QString firstAttempt = analytics.client.last(u"provider_setup_intent"_s)[u"attempt_id"_s].toPlainText();
    detection.setSelectedAWSProfile(u"work"_s);
    detectFinding({server(u"openai_compatible"_s, 1234)});
    EXPECT_EQ(detection.selectedAWSProfile(), u"work"_s);
    EXPECT_EQ(analytics.client.last(u"provider_setup_intent"_s)[u"retry_of"_s], AnalyticsValue(firstAttempt));
    EXPECT_EQ(detection.localGatewayRows().size(), 2);

    detection.connectServer(u"openai_compatible-1234"_s);
    detection.connectVertexADC();
    detection.connectAWSProfile();
    ASSERT_EQ(chosen.size(), 3);
    EXPECT_EQ(chosen.at(0).provider(), u"openai_compatible"_s);
    EXPECT_EQ(chosen.at(0).origin, ProviderSetupOrigin::detectExplicit);
    EXPECT_EQ(chosen.at(0).server()->baseURL, u"http://127.0.0.1:1234"_s);
    EXPECT_EQ(chosen.at(1).provider(), u"vertex"_s);
    EXPECT_EQ(chosen.at(1).displayName(), u"Vertex AI"_s);
    EXPECT_EQ(chosen.at(1).origin, ProviderSetupOrigin::detectExplicit);
    EXPECT_TRUE(chosen.at(1).vertexCredentials()->credentialJSON.contains(u"rt-secret"_s));
    EXPECT_EQ(chosen.at(2).provider(), u"bedrock"_s);
    EXPECT_EQ(chosen.at(2).displayName(), u"Bedrock (work)"_s);
    EXPECT_EQ(chosen.at(2).awsProfile()->secretKey, u"s-work"_s);
    EXPECT_EQ(chosen.at(2).awsProfile()->region, u"eu-west-1"_s);

    // Profiles gone: the choice falls back to nothing.
    QFile::remove(home() + u"/.aws/credentials"_s);
    detectFinding({});
    EXPECT_EQ(detection.selectedAWSProfile(), QString());
    EXPECT_FALSE(detection.selectedAWSProfileCredentials());
}

TEST_F(LocalDetectionModelTest, CredentialLocationsFollowTheEnvironment)
{
    environment.insert(u"CLOUDSDK_CONFIG"_s, home() + u"/gc"_s);
    environment.insert(u"AWS_SHARED_CREDENTIALS_FILE"_s, home() + u"/keys/aws-creds"_s);
    environment.insert(u"AWS_PROFILE"_s, u"work"_s);
    environment.insert(u"HERMES_HOME"_s, home() + u"/hh"_s);
    write(u"gc/application_default_credentials.json"_s, detectionAdc);
    write(u"keys/aws-creds"_s, detectionAwsCredentials);
    ASSERT_TRUE(fileAccess.addCredentialFolder(home() + u"/gc"_s));
    ASSERT_TRUE(fileAccess.addCredentialFolder(home() + u"/keys"_s));
    LocalDetectionModel &detection = makeModel();
    detectFinding({});

    EXPECT_TRUE(detection.detectedVertexADC());
    EXPECT_EQ(detection.selectedAWSProfile(), u"work"_s); // the environment's profile comes first
    EXPECT_EQ(detection.gatewayAccessRequest(Location::gcloud).suggestedFolder, home() + u"/gc"_s);
    EXPECT_EQ(detection.gatewayAccessRequest(Location::aws).suggestedFolder, home() + u"/keys"_s);
    EXPECT_EQ(detection.gatewayAccessRequest(Location::hermes).suggestedFolder, home() + u"/hh"_s);
    EXPECT_EQ(detection.gatewayAccessRequest(Location::openclaw).suggestedFolder, home() + u"/.openclaw"_s);
    EXPECT_EQ(detection.gatewayAccessRequest(Location::hermes).title, u"Locate Hermes Config"_s);
    EXPECT_EQ(detection.gatewayAccessRequest(Location::aws).title, u"Locate AWS Credentials"_s);
    EXPECT_TRUE(detection.gatewayAccessRequest(Location::gcloud)
                    .message.startsWith(u"Select your gcloud configuration folder (usually "_s + home()
                        + u"/gc) so Quorell"_s));
}

TEST_F(LocalDetectionModelTest, AGrantStartsADetectionAndOnlyGcloudRemembersAChosenFile)
{
    LocalDetectionModel &detection = makeModel();
    const QString elsewhere = write(u"Downloads/adc.json"_s, detectionAdc);
    const auto gcloud = detection.gatewayAccessRequest(Location::gcloud);

    detection.credentialAccessChosen(gcloud, elsewhere);
    EXPECT_EQ(defaults.string(u"quorell_gcloud_adc_credentials_path"_s), elsewhere);
    EXPECT_FALSE(detection.isDetectingLocalProviders()); // a new task, after this turn
    ASSERT_TRUE(test::pumpUntil([&] { return discoveries.waiting() == 1; }));
    discoveries.answer({});
    ASSERT_TRUE(test::pumpUntil([&] { return detection.hasRunLocalDetection(); }));
    ASSERT_TRUE(detection.detectedVertexADC()); // read from the remembered file
    EXPECT_EQ(detection.detectedVertexADC()->projectId, u"proj-7"_s);

    // A folder forgets the file.
    QDir().mkpath(home() + u"/.config/gcloud"_s);
    detection.credentialAccessChosen(gcloud, home() + u"/.config/gcloud"_s);
    EXPECT_FALSE(defaults.string(u"quorell_gcloud_adc_credentials_path"_s));
    ASSERT_TRUE(test::pumpUntil([&] { return discoveries.waiting() == 1; }));
    discoveries.answer({});
    ASSERT_TRUE(test::pumpUntil([&] { return !detection.isDetectingLocalProviders(); }));
    EXPECT_FALSE(detection.detectedVertexADC());
    EXPECT_TRUE(detection.gcloudGrantedPath());

    // A gateway's folder granted: the row says so while it still does not answer.
    const QString hermesHome = home() + u"/.hermes"_s;
    QDir().mkpath(hermesHome);
    QList<LocalDetectionModel::Field> changes;
    QObject::connect(&detection, &LocalDetectionModel::changed, [&](auto field) { changes.append(field); });
    detection.credentialAccessChosen(detection.gatewayAccessRequest(Location::hermes), hermesHome);
    EXPECT_TRUE(changes.contains(LocalDetectionModel::Field::credentialGrants));
    ASSERT_TRUE(test::pumpUntil([&] { return discoveries.waiting() == 1; }));
    discoveries.answer({});
    ASSERT_TRUE(test::pumpUntil([&] { return !detection.isDetectingLocalProviders(); }));
    EXPECT_TRUE(detection.localGatewayRows().first().grantedPath);
    EXPECT_FALSE(detection.localGatewayRows().last().grantedPath);

    // Nothing chosen that can be granted: no detection.
    detection.credentialAccessChosen(detection.gatewayAccessRequest(Location::aws), home() + u"/missing"_s);
    test::pumpEvents();
    EXPECT_EQ(discoveries.waiting(), 0);
    EXPECT_FALSE(detection.isDetectingLocalProviders());
}

TEST_F(LocalDetectionModelTest, ARunReplacedByANewerOneReportsItsResultButAppliesNothing)
{
    LocalDetectionModel &detection = makeModel();
    detection.detect();
    ASSERT_TRUE(test::pumpUntil([&] { return discoveries.waiting() == 1; }));
    // A grant starts a second run while the first still probes.
    QDir().mkpath(home() + u"/.openclaw"_s);
    detection.credentialAccessChosen(detection.gatewayAccessRequest(Location::openclaw), home() + u"/.openclaw"_s);
    ASSERT_TRUE(test::pumpUntil([&] { return discoveries.waiting() == 2; }));

    discoveries.answer({server(u"openai_compatible"_s, 1234)});
    ASSERT_TRUE(test::pumpUntil([&] { return analytics.sent("provider_setup_result").size() == 1; }));
    EXPECT_TRUE(detection.isDetectingLocalProviders());
    EXPECT_TRUE(detection.detectedLocalProviders().isEmpty());
    EXPECT_EQ(analytics.client.last(u"provider_setup_result"_s)[u"outcome"_s], AnalyticsValue(u"success"_s));

    discoveries.answer({});
    ASSERT_TRUE(test::pumpUntil([&] { return !detection.isDetectingLocalProviders(); }));
    EXPECT_TRUE(detection.showsNotFoundLine());
    EXPECT_EQ(analytics.sent("provider_setup_result").size(), 2);
}

TEST_F(LocalDetectionModelTest, AServerCheckedByHandWhileADetectionProbesOutlivesTheDetectionsOlderList)
{
    transport.holds = true;
    LocalDetectionModel &detection = makeModel();
    detection.detect();
    ASSERT_TRUE(test::pumpUntil([&] { return discoveries.waiting() == 1; }));

    detection.setManualEndpointText(u"9000"_s);
    detection.setManualEndpointName(u"  My box \n"_s);
    detection.checkManualEndpoint();
    ASSERT_TRUE(test::pumpUntil([&] { return transport.urls.size() == 1; }));
    EXPECT_EQ(transport.urls.first(), u"http://127.0.0.1:9000/v1/models"_s);
    transport.release(LocalProviderProbeResult::answered(R"({"data":[{"id":"m"}]})"));
    ASSERT_TRUE(test::pumpUntil([&] { return !detection.isCheckingManualEndpoint(); }));
    ASSERT_EQ(detection.detectedLocalProviders().size(), 1);
    EXPECT_TRUE(detection.hasRunLocalDetection());
    EXPECT_FALSE(detection.showsAfterDetectionGroup()); // the detection still runs

    discoveries.answer({server(u"openai_compatible"_s, 1234)});
    ASSERT_TRUE(test::pumpUntil([&] { return !detection.isDetectingLocalProviders(); }));
    ASSERT_EQ(detection.detectedLocalProviders().size(), 1);
    const DetectedLocalProvider &kept = detection.detectedLocalProviders().first();
    EXPECT_EQ(kept.id, u"openai_compatible-9000"_s);
    EXPECT_EQ(kept.displayName, u"My box"_s);
    EXPECT_EQ(kept.models, QStringList{u"m"_s});
    EXPECT_FALSE(detection.showsNotFoundLine());
    EXPECT_FALSE(detection.detectFoundNothing());
    detection.connectServer(kept.id);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().origin, ProviderSetupOrigin::manual);
}

TEST_F(LocalDetectionModelTest, TheSilentLookOffersWhatTheCacheKnowsUnlessSomethingNewerCame)
{
    {
        LocalDetectionModel &detection = makeModel();
        detection.stepShown();
        ASSERT_TRUE(test::pumpUntil([&] { return discoveries.waiting() == 1; }));
        discoveries.answer({});
        test::pumpEvents();
        test::pumpEvents();
        EXPECT_FALSE(detection.showsNotFoundLine()); // a silent miss says nothing
        EXPECT_FALSE(detection.hasRunLocalDetection());
        EXPECT_TRUE(analytics.sent("provider_setup_intent").isEmpty());
    }

    // Found: offered as found passively.
    const QList<DetectedLocalProvider> found{server(u"openai_compatible"_s, 1234)};
    freshSheet().stepShown();
    ASSERT_TRUE(test::pumpUntil([&] { return discoveries.waiting() == 1; }));
    discoveries.answer(found);
    ASSERT_TRUE(test::pumpUntil([&] { return !model->detectedLocalProviders().isEmpty(); }));
    model->connectServer(found.first().id);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().origin, ProviderSetupOrigin::passiveOffer);
    EXPECT_FALSE(model->hasRunLocalDetection());

    // The step left before the answer came: nothing is offered.
    LocalDetectionModel &left = freshSheet();
    left.stepShown();
    ASSERT_TRUE(test::pumpUntil([&] { return discoveries.waiting() == 1; }));
    left.stepHidden();
    discoveries.answer(found);
    test::pumpEvents();
    test::pumpEvents();
    EXPECT_TRUE(left.detectedLocalProviders().isEmpty());

    // Detect pressed before the silent answer: the silent answer is dropped.
    LocalDetectionModel &late = freshSheet();
    late.stepShown();
    ASSERT_TRUE(test::pumpUntil([&] { return discoveries.waiting() == 1; }));
    late.detect();
    ASSERT_TRUE(test::pumpUntil([&] { return discoveries.waiting() == 2; }));
    discoveries.answer(found);
    test::pumpEvents();
    EXPECT_TRUE(late.detectedLocalProviders().isEmpty());
    discoveries.answer({});
    ASSERT_TRUE(test::pumpUntil([&] { return !late.isDetectingLocalProviders(); }));
    EXPECT_TRUE(late.showsNotFoundLine());
}

TEST_F(LocalDetectionModelTest, ASheetOpenedForALocalServerConnectsAKeyFreeOneAtOnce)
{
    DetectedLocalProvider keyed = server(u"hermes"_s, 8642);
    keyed.requiresManualKey = true;
    const struct
    {
        const char *initialProvider;
        QList<DetectedLocalProvider> found;
        bool connects;
    } cases[] = {
        {"Hermes", {server(u"openai_compatible"_s, 1234), server(u"hermes"_s, 9100)}, true},
        {"hermes", {keyed}, false},                                // stays on the step, the key icon on its card
        {"openai", {server(u"openai_compatible"_s, 1234)}, false}, // no local server
        {"openai_compatible", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.initialProvider);
        chosen.clear();
        LocalDetectionModel &detection = freshSheet(QString::fromUtf8(c.initialProvider));
        detection.stepShown();
        ASSERT_TRUE(test::pumpUntil([&] { return discoveries.waiting() == 1; }));
        discoveries.answer(c.found);
        test::pumpEvents();
        test::pumpEvents();
        EXPECT_EQ(detection.detectedLocalProviders(), c.found);
        ASSERT_EQ(chosen.size(), c.connects ? 1 : 0);
        if (c.connects) {
            EXPECT_EQ(chosen.first().server()->id, u"hermes-9100"_s);
            EXPECT_EQ(chosen.first().origin, ProviderSetupOrigin::passiveOffer);
        }
    }
}

TEST_F(LocalDetectionModelTest, TheFindGivesTheFormItsProviderAndName)
{
    ProviderFind find{server(u"openclaw"_s, 18789), ProviderSetupOrigin::manual};
    EXPECT_EQ(find.provider(), u"openclaw"_s);
    EXPECT_EQ(find.displayName(), u"openclaw server"_s);
    find.found = VertexADCParser::ParsedConfig{.credentialJSON = u"{}"_s};
    EXPECT_EQ(find.provider(), u"vertex"_s);
    EXPECT_EQ(find.displayName(), u"Vertex AI"_s);
    find.found = AWSSharedCredentialsSource::ProfileCredentials{.profile = u"dev"_s};
    EXPECT_EQ(find.provider(), u"bedrock"_s);
    EXPECT_EQ(find.displayName(), u"Bedrock (dev)"_s);
}

} // namespace
} // namespace quorell::localdetectionmodeltest
