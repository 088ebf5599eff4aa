// The sentences of the detection rows.

#include "viewmodels/aiconnections/DetectionTexts.h"

#include "localagent/discovery/DetectedLocalProvider.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::detectiontextstest {
namespace {

TEST(DetectionTexts, AServersSubtitleSaysWhatItNeedsOrHowManyModelsItServes)
{
    const struct
    {
        QStringList models;
        bool requiresKey;
        std::optional<QString> granted;
        QString subtitle;
    } cases[] = {
        {{}, false, std::nullopt, u"http://127.0.0.1:1234"_s},
        {{u"a"_s}, false, std::nullopt, u"http://127.0.0.1:1234 • 1 model"_s},
        {{u"a"_s, u"b"_s, u"c"_s}, false, u"~/.hermes"_s, u"http://127.0.0.1:1234 • 3 models"_s},
        {{u"a"_s}, true, std::nullopt, u"http://127.0.0.1:1234 • requires an API key"_s},
        {{}, true, u"~/.hermes"_s, u"http://127.0.0.1:1234 • access granted (~/.hermes), but the key didn't work"_s},
    };
    for (const auto &c : cases) {
        const DetectedLocalProvider server{.baseURL = u"http://127.0.0.1:1234"_s,
            .models = c.models,
            .requiresManualKey = c.requiresKey};
        EXPECT_EQ(detectiontexts::detectedProviderSubtitle(server, c.granted), c.subtitle);
    }
}

TEST(DetectionTexts, CredentialCaptionsAskForWhatIsMissing)
{
    EXPECT_EQ(detectiontexts::vertexADCCaption(std::nullopt),
        u"gcloud credentials found • add a project ID to finish"_s);
    EXPECT_EQ(detectiontexts::vertexADCCaption(u""_s), u"gcloud credentials found • add a project ID to finish"_s);
    EXPECT_EQ(detectiontexts::vertexADCCaption(u"p-1"_s), u"gcloud credentials found • project p-1"_s);
    EXPECT_EQ(detectiontexts::awsProfileCaption(u""_s), u"AWS credentials found • add a region to finish"_s);
    EXPECT_EQ(detectiontexts::awsProfileCaption(u"eu-west-1"_s), u"AWS credentials found • eu-west-1"_s);
    EXPECT_EQ(detectiontexts::setUpRowSubtitle(std::nullopt, u"none"_s, u"at %@ only"_s), u"none"_s);
    // A path that itself holds "%@" is shown as it is.
    EXPECT_EQ(detectiontexts::setUpRowSubtitle(u"~/%@"_s, u"none"_s, u"at %@ only"_s), u"at ~/%@ only"_s);
}

} // namespace
} // namespace quorell::detectiontextstest
