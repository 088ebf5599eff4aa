#pragma once

namespace quorell::detail {

// The values CMake bakes into the build (UTF-8; empty means not set).
struct BakedInfo
{
    const char *appEnv;
    const char *quorellApiUrl;
    const char *apiBaseUrl;
    const char *apiUrl;
    const char *devSlot;
    const char *sourceSha;
    const char *developmentOrigin;
    const char *stagingOrigin;
    const char *productionOrigin;
    const char *identityOrigin;
    const char *identityApiKey;
    const char *identityProjectId;
    const char *identityOauthClientId;
    const char *identityHostingSuffix;
    const char *appStorePageUrl;
    const char *supportEmail;
    const char *googleSignInHost;
    const char *gitHubWebHost;
    const char *helperDownloadUrl;
    const char *productDomain;
    const char *claudeSetupUrl;
    const char *version;
    const char *buildNumber;
};

// Defined in the generated InfoKeys.cpp.
extern const BakedInfo bakedInfo;

} // namespace quorell::detail
