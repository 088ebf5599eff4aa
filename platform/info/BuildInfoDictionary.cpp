/*
 * Answers lookups of build-time configuration from a table filled once at construction, with the
 * process environment laid over it for a few keys. The default constructor feeds the baked strings
 * and the real environment into the two-argument one, which also accepts substitutes for both.
 * Whether the environment counts is decided there, from the baked APP_ENV, and a lookup then tries
 * the environment before the table.
 */
#include "platform/info/BuildInfoDictionary.h"

#include "platform/info/BakedInfo.h"

namespace quorell {

namespace {

BuildInfoDictionary::Values bakedValues()
{
    const auto &baked = detail::bakedInfo;
    return {
        {
            {InfoKey::appEnv, QString::fromUtf8(baked.appEnv)},
            {InfoKey::quorellApiUrl, QString::fromUtf8(baked.quorellApiUrl)},
            {InfoKey::apiBaseUrl, QString::fromUtf8(baked.apiBaseUrl)},
            {InfoKey::apiUrl, QString::fromUtf8(baked.apiUrl)},
            {InfoKey::devSlot, QString::fromUtf8(baked.devSlot)},
            {InfoKey::sourceSha, QString::fromUtf8(baked.sourceSha)},
            {InfoKey::developmentOrigin, QString::fromUtf8(baked.developmentOrigin)},
            {InfoKey::stagingOrigin, QString::fromUtf8(baked.stagingOrigin)},
            {InfoKey::productionOrigin, QString::fromUtf8(baked.productionOrigin)},
            {InfoKey::identityOrigin, QString::fromUtf8(baked.identityOrigin)},
            {InfoKey::identityApiKey, QString::fromUtf8(baked.identityApiKey)},
            {InfoKey::identityProjectId, QString::fromUtf8(baked.identityProjectId)},
            {InfoKey::identityOauthClientId, QString::fromUtf8(baked.identityOauthClientId)},
            {InfoKey::identityHostingSuffix, QString::fromUtf8(baked.identityHostingSuffix)},
            {InfoKey::appStorePageUrl, QString::fromUtf8(baked.appStorePageUrl)},
            {InfoKey::supportEmail, QString::fromUtf8(baked.supportEmail)},
            {InfoKey::googleSignInHost, QString::fromUtf8(baked.googleSignInHost)},
            {InfoKey::gitHubWebHost, QString::fromUtf8(baked.gitHubWebHost)},
            {InfoKey::helperDownloadUrl, QString::fromUtf8(baked.helperDownloadUrl)},
            {InfoKey::productDomain, QString::fromUtf8(baked.productDomain)},
            {InfoKey::claudeSetupUrl, QString::fromUtf8(baked.claudeSetupUrl)},
        },
        QString::fromUtf8(baked.version),
        QString::fromUtf8(baked.buildNumber),
    };
}

std::optional<QString> processEnvironment(const QString &name)
{
    // The Qt calls take a narrow name; the keys that reach this point are plain ASCII, so Latin-1
    // loses nothing.
    const QByteArray native = name.toLatin1();
    if (!qEnvironmentVariableIsSet(native.constData()))
        return std::nullopt;
    return qEnvironmentVariable(native.constData());
}

bool isOverridable(const QString &key)
{
    // The last two keys have no entry in bakedValues(), so with the default constructor only the
    // environment of a development build can supply them.
    return key == InfoKey::quorellApiUrl || key == InfoKey::devSlot || key == InfoKey::identityOrigin
        || key == InfoKey::identityApiKey || key == InfoKey::localProviderPorts
        || key == InfoKey::skillRepositoryApiUrl;
}

} // namespace

BuildInfoDictionary::BuildInfoDictionary()
    : BuildInfoDictionary(bakedValues(), processEnvironment)
{
}

// m_developmentBuild reads the member, not the moved-from parameter, so m_values must stay
// declared before it in the class.
BuildInfoDictionary::BuildInfoDictionary(Values values, Environment environment)
    : m_values(std::move(values))
    , m_environment(std::move(environment))
    , m_developmentBuild(m_values.keys.value(InfoKey::appEnv) == QLatin1String("development"))
{
}

std::optional<QString> BuildInfoDictionary::value(const QString &key) const
{
    if (m_developmentBuild && isOverridable(key) && m_environment) {
        // A variable that is set but empty falls through: with "2" baked for QUORELL_DEV_SLOT and
        // an empty variable, the result is "2".
        if (auto fromEnvironment = m_environment(key); fromEnvironment && !fromEnvironment->isEmpty())
            return fromEnvironment;
    }
    // An unknown key and one baked empty both give an empty string here, hence the same nullopt.
    const QString baked = m_values.keys.value(key);
    if (baked.isEmpty())
        return std::nullopt;
    return baked;
}

} // namespace quorell
