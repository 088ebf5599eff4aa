#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

// The names of the build-time configuration keys.
namespace InfoKey {
inline constexpr QLatin1String appEnv{"APP_ENV"};
inline constexpr QLatin1String quorellApiUrl{"QUORELL_API_URL"};
inline constexpr QLatin1String apiBaseUrl{"API_BASE_URL"};
inline constexpr QLatin1String apiUrl{"API_URL"};
inline constexpr QLatin1String devSlot{"QUORELL_DEV_SLOT"};
inline constexpr QLatin1String sourceSha{"QUORELL_SOURCE_SHA"};
// The backend origin of each environment, set by the deployment.
inline constexpr QLatin1String developmentOrigin{"QUORELL_DEVELOPMENT_ORIGIN"};
inline constexpr QLatin1String stagingOrigin{"QUORELL_STAGING_ORIGIN"};
inline constexpr QLatin1String productionOrigin{"QUORELL_PRODUCTION_ORIGIN"};
// The hosted identity service: the origin of its REST API (https, or http to
// loopback only), the app's registration with it, and the domain suffix of
// its hosted sign-in pages (after the project id).
inline constexpr QLatin1String identityOrigin{"QUORELL_IDENTITY_ORIGIN"};
inline constexpr QLatin1String identityApiKey{"QUORELL_IDENTITY_API_KEY"};
inline constexpr QLatin1String identityProjectId{"QUORELL_IDENTITY_PROJECT_ID"};
inline constexpr QLatin1String identityOauthClientId{"QUORELL_IDENTITY_OAUTH_CLIENT_ID"};
inline constexpr QLatin1String identityHostingSuffix{"QUORELL_IDENTITY_HOSTING_SUFFIX"};
// The product's page in the app store, opened by the update notice.
inline constexpr QLatin1String appStorePageUrl{"QUORELL_APP_STORE_PAGE_URL"};
// The support mailbox people write to when their account key cannot be restored.
inline constexpr QLatin1String supportEmail{"QUORELL_SUPPORT_EMAIL"};
// The host of Google's account sign-in pages, the only one the Drive picker opens.
inline constexpr QLatin1String googleSignInHost{"QUORELL_GOOGLE_SIGN_IN_HOST"};
// GitHub's web host, where the connected-apps installation page is opened.
inline constexpr QLatin1String gitHubWebHost{"QUORELL_GITHUB_WEB_HOST"};
// What the Claude connection's hint and links name: the helper's download
// page, the product web site's domain and Anthropic's setup page of Claude.
inline constexpr QLatin1String helperDownloadUrl{"QUORELL_HELPER_DOWNLOAD_URL"};
inline constexpr QLatin1String productDomain{"QUORELL_PRODUCT_DOMAIN"};
inline constexpr QLatin1String claudeSetupUrl{"QUORELL_CLAUDE_SETUP_URL"};
// Ports of the local provider discovery moved elsewhere, "1234=50123,...":
// how a development run points it at a model server of its own.
inline constexpr QLatin1String localProviderPorts{"QUORELL_LOCAL_PROVIDER_PORTS"};
// The code host's REST API that repository skills are read from: how a
// development run points the import at a server of its own (the demo's).
inline constexpr QLatin1String skillRepositoryApiUrl{"QUORELL_SKILL_REPOSITORY_API_URL"};
} // namespace InfoKey

// Build-time configuration: the Info keys above plus the version. A key that
// the build left empty is absent.
class InfoDictionary
{
public:
    virtual ~InfoDictionary() = default;

    virtual std::optional<QString> value(const QString &key) const = 0;
    // The marketing version, e.g. "0.1.0".
    virtual QString version() const = 0;
    // The build number, e.g. "42".
    virtual QString buildNumber() const = 0;
};

} // namespace quorell
