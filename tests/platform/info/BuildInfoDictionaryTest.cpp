#include "platform/info/BuildInfoDictionary.h"

#include <QtCore/QHash>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

BuildInfoDictionary dictionary(const QString &appEnv, QHash<QString, QString> baked,
    QHash<QString, QString> environment)
{
    baked.insert(InfoKey::appEnv, appEnv);
    return BuildInfoDictionary({baked, QStringLiteral("2.3.4"), QStringLiteral("56")},
        [environment](const QString &name) -> std::optional<QString> {
            if (!environment.contains(name))
                return std::nullopt;
            return environment.value(name);
        });
}

const QString localUrl = QStringLiteral("http://127.0.0.1:8123");
const QString bakedUrl = QStringLiteral("https://api.example.test");

} // namespace

TEST(BuildInfoDictionary, EnvironmentOverridesOnlyProductKeysOfADevelopmentBuild)
{
    struct Case
    {
        const char *what;
        QString appEnv;
        QHash<QString, QString> baked;
        QHash<QString, QString> environment;
        QString key;
        std::optional<QString> expected;
    };
    const QString dev = QStringLiteral("development");
    const Case cases[] = {
        {"development build takes QUORELL_API_URL from the environment", dev, {{InfoKey::quorellApiUrl, bakedUrl}},
            {{InfoKey::quorellApiUrl, localUrl}}, InfoKey::quorellApiUrl, localUrl},
        {"development build takes QUORELL_DEV_SLOT from the environment", dev, {},
            {{InfoKey::devSlot, QStringLiteral("3")}}, InfoKey::devSlot, QStringLiteral("3")},
        {"development build takes the identity origin from the environment", dev, {},
            {{InfoKey::identityOrigin, localUrl}}, InfoKey::identityOrigin, localUrl},
        {"development build takes the identity API key from the environment", dev, {},
            {{InfoKey::identityApiKey, QStringLiteral("k")}}, InfoKey::identityApiKey, QStringLiteral("k")},
        {"development build takes the local provider ports from the environment", dev, {},
            {{InfoKey::localProviderPorts, QStringLiteral("1234=50123")}}, InfoKey::localProviderPorts,
            QStringLiteral("1234=50123")},
        {"development build takes the skill repository API from the environment", dev, {},
            {{InfoKey::skillRepositoryApiUrl, localUrl}}, InfoKey::skillRepositoryApiUrl, localUrl},
        {"a production build reads repository skills from the code host alone", QStringLiteral("production"), {},
            {{InfoKey::skillRepositoryApiUrl, localUrl}}, InfoKey::skillRepositoryApiUrl, std::nullopt},
        {"a production build never moves the local provider ports", QStringLiteral("production"), {},
            {{InfoKey::localProviderPorts, QStringLiteral("1234=50123")}}, InfoKey::localProviderPorts, std::nullopt},
        {"the identity project is never read from the environment", dev, {},
            {{InfoKey::identityProjectId, QStringLiteral("p")}}, InfoKey::identityProjectId, std::nullopt},
        {"a production build keeps its identity origin", QStringLiteral("production"),
            {{InfoKey::identityOrigin, bakedUrl}}, {{InfoKey::identityOrigin, localUrl}}, InfoKey::identityOrigin,
            bakedUrl},
        {"an empty environment variable leaves the baked key", dev, {{InfoKey::quorellApiUrl, bakedUrl}},
            {{InfoKey::quorellApiUrl, QString()}}, InfoKey::quorellApiUrl, bakedUrl},
        {"generic API_URL is never read from the environment", dev, {}, {{InfoKey::apiUrl, localUrl}}, InfoKey::apiUrl,
            std::nullopt},
        {"generic API_BASE_URL is never read from the environment", dev, {{InfoKey::apiBaseUrl, bakedUrl}},
            {{InfoKey::apiBaseUrl, localUrl}}, InfoKey::apiBaseUrl, bakedUrl},
        {"APP_ENV is never read from the environment", dev, {}, {{InfoKey::appEnv, QStringLiteral("production")}},
            InfoKey::appEnv, dev},
        {"the source id is never read from the environment", dev, {{InfoKey::sourceSha, QStringLiteral("abc")}},
            {{InfoKey::sourceSha, QStringLiteral("def")}}, InfoKey::sourceSha, QStringLiteral("abc")},
        {"a production build ignores the environment", QStringLiteral("production"),
            {{InfoKey::quorellApiUrl, bakedUrl}}, {{InfoKey::quorellApiUrl, localUrl}}, InfoKey::quorellApiUrl,
            bakedUrl},
        {"a staging build ignores the environment", QStringLiteral("staging"), {}, {{InfoKey::quorellApiUrl, localUrl}},
            InfoKey::quorellApiUrl, std::nullopt},
        {"an empty baked key is absent", QStringLiteral("production"), {{InfoKey::devSlot, QString()}}, {},
            InfoKey::devSlot, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dictionary(c.appEnv, c.baked, c.environment).value(c.key), c.expected);
    }
}

TEST(BuildInfoDictionary, CarriesVersionAndTheGeneratedBuildValues)
{
    const auto fixed = dictionary(QStringLiteral("production"), {}, {});
    EXPECT_EQ(fixed.version(), QStringLiteral("2.3.4"));
    EXPECT_EQ(fixed.buildNumber(), QStringLiteral("56"));

    // The generated file links and carries a version and a build number.
    const BuildInfoDictionary generated;
    EXPECT_FALSE(generated.version().isEmpty());
    EXPECT_FALSE(generated.buildNumber().isEmpty());

    // The Claude connection's addresses, each in its own place: two pages and a bare domain.
    for (const QLatin1String page : {InfoKey::helperDownloadUrl, InfoKey::claudeSetupUrl})
        EXPECT_TRUE(generated.value(page).value_or(QString()).startsWith(QStringLiteral("https://"))) << page.data();
    const QString domain = generated.value(InfoKey::productDomain).value_or(QString());
    EXPECT_FALSE(domain.isEmpty());
    EXPECT_FALSE(domain.contains(QLatin1Char('/')));
}
