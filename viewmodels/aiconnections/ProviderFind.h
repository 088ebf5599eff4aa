#pragma once

#include "localagent/credentials/AWSSharedCredentialsSource.h"
#include "localagent/credentials/VertexADCParser.h"
#include "localagent/discovery/DetectedLocalProvider.h"
#include "services/analytics/ProviderSetupVocabulary.h"

#include <QtCore/QString>

#include <variant>

namespace quorell {

// What the user chose to connect on the first step of the add sheet, which
// the provider form starts filled in from: a model server that answered, the
// gcloud application-default credentials, or an AWS profile with static
// keys, with how it was found. It holds secrets (keys, credential JSON):
// never logged.
struct ProviderFind
{
    using Found = std::variant<DetectedLocalProvider, VertexADCParser::ParsedConfig,
        AWSSharedCredentialsSource::ProfileCredentials>;

    Found found{};
    // The origin the form's save attempts report.
    ProviderSetupOrigin origin = ProviderSetupOrigin::manual;

    // The provider the form is for: the server's, "vertex" or "bedrock".
    QString provider() const;
    // The name the form starts with: the server's, "Vertex AI", or
    // "Bedrock (" + the profile + ")".
    QString displayName() const;

    const DetectedLocalProvider *server() const { return std::get_if<DetectedLocalProvider>(&found); }
    const VertexADCParser::ParsedConfig *vertexCredentials() const
    {
        return std::get_if<VertexADCParser::ParsedConfig>(&found);
    }
    const AWSSharedCredentialsSource::ProfileCredentials *awsProfile() const
    {
        return std::get_if<AWSSharedCredentialsSource::ProfileCredentials>(&found);
    }

    friend bool operator==(const ProviderFind &, const ProviderFind &) = default;
};

} // namespace quorell
