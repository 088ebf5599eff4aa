#include "localagent/credentials/AWSSharedCredentialsSource.h"

#include "base/text/StringOrder.h"
#include "base/text/Whitespace.h"
#include "localagent/credentials/CredentialText.h"
#include "localagent/files/FileAccessPaths.h"
#include "localagent/files/GrantedFileReading.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <algorithm>

namespace quorell {

namespace {

// Where a profile stands in the list: the selected one, "default", the rest.
int profileRank(const QString &profile, const QString &selectedProfile)
{
    if (profile == selectedProfile)
        return 0;
    return profile == u"default" ? 1 : 2;
}

} // namespace

AWSSharedCredentialsSource AWSSharedCredentialsSource::live(const FileAccessManager &files)
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = fileaccess::realHomeDirectory();
    return AWSSharedCredentialsSource{
        .fileAccessManager = files,
        .credentialsFilePathValue = defaultCredentialsFilePath(environment, home),
        .configFilePathValue = defaultConfigFilePath(environment, home),
        .environment = environment,
    };
}

QString AWSSharedCredentialsSource::defaultCredentialsFilePath(const QProcessEnvironment &environment,
    const QString &home)
{
    if (environment.contains(QStringLiteral("AWS_SHARED_CREDENTIALS_FILE")))
        return environment.value(QStringLiteral("AWS_SHARED_CREDENTIALS_FILE"));
    return home + QStringLiteral("/.aws/credentials");
}

QString AWSSharedCredentialsSource::defaultConfigFilePath(const QProcessEnvironment &environment, const QString &home)
{
    if (environment.contains(QStringLiteral("AWS_CONFIG_FILE")))
        return environment.value(QStringLiteral("AWS_CONFIG_FILE"));
    return home + QStringLiteral("/.aws/config");
}

QList<AWSSharedCredentialsSource::ProfileCredentials> AWSSharedCredentialsSource::loadProfiles() const
{
    const std::optional<QString> credentials = fileaccess::readGrantedText(fileAccessManager, credentialsFilePathValue);
    if (!credentials)
        return {};
    // The config file needs a grant of its own: the credentials file's grant
    // says nothing of a file elsewhere.
    const QString config = fileaccess::readGrantedText(fileAccessManager, configFilePathValue).value_or(QString());
    const QString selected = environment.value(QStringLiteral("AWS_PROFILE"), QStringLiteral("default"));
    return parseProfiles(*credentials, config, selected);
}

QList<AWSSharedCredentialsSource::Section> AWSSharedCredentialsSource::parseSections(QStringView text)
{
    QList<Section> sections;
    std::optional<QString> openName;
    QStringList body;
    for (const QString &line : text::splitLines(text)) {
        if (line.isEmpty())
            continue;
        const QString trimmed = text::trimWhitespaceAndNewlines(line);
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            if (openName)
                sections.append(Section{*openName, body.join(u'\n')});
            openName = text::trimSpacesAndTabs(QStringView(trimmed).sliced(1, trimmed.size() - 2));
            body.clear();
        } else if (openName) {
            body.append(line);
        }
    }
    if (openName)
        sections.append(Section{*openName, body.join(u'\n')});
    return sections;
}

std::optional<QString> AWSSharedCredentialsSource::regionValue(QStringView body)
{
    for (const QString &rawLine : text::splitLines(body)) {
        const QString line = text::trimWhitespaceAndNewlines(rawLine);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype separator = line.indexOf(u'=');
        if (separator < 0)
            continue;
        if (text::trimSpacesAndTabs(QStringView(line).first(separator)).toLower() != u"region")
            continue;
        const QString value = text::trimSpacesAndTabs(QStringView(line).sliced(separator + 1));
        if (value.isEmpty())
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

QList<AWSSharedCredentialsSource::ProfileCredentials> AWSSharedCredentialsSource::parseProfiles(
    QStringView credentialsText, QStringView configText, const QString &selectedProfile)
{
    QHash<QString, QString> configRegions;
    for (const Section &section : parseSections(configText)) {
        const QStringView name = QStringView(section.name);
        const QString profile = text::trimSpacesAndTabs(name.startsWith(u"profile ") ? name.sliced(8) : name);
        const std::optional<credentials::AWSKeyFields> keys = credentials::parseAWSKeyFields(section.body);
        const std::optional<QString> region = keys && keys->region ? keys->region : regionValue(section.body);
        if (region)
            configRegions.insert(profile, *region);
    }

    QList<ProfileCredentials> profiles;
    for (const Section &section : parseSections(credentialsText)) {
        const std::optional<credentials::AWSKeyFields> keys = credentials::parseAWSKeyFields(section.body);
        if (!keys)
            continue;
        std::optional<QString> region = keys->region;
        if (!region && configRegions.contains(section.name))
            region = configRegions.value(section.name);
        profiles.append(ProfileCredentials{section.name, keys->accessKeyId, keys->secretAccessKey, region});
    }
    std::stable_sort(profiles.begin(), profiles.end(), [&](const ProfileCredentials &a, const ProfileCredentials &b) {
        const int rankA = profileRank(a.profile, selectedProfile);
        const int rankB = profileRank(b.profile, selectedProfile);
        if (rankA != rankB)
            return rankA < rankB;
        return rankA == 2 && text::standardLess(a.profile, b.profile);
    });
    return profiles;
}

} // namespace quorell
