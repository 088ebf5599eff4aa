#include "localagent/credentials/GCloudADCSource.h"

#include "base/text/Whitespace.h"
#include "localagent/files/FileAccessPaths.h"
#include "localagent/files/GrantedFileReading.h"
#include "platform/defaults/UserDefaults.h"

namespace quorell {

GCloudADCSource GCloudADCSource::live(const FileAccessManager &files, const UserDefaults &defaults)
{
    return GCloudADCSource{
        .fileAccessManager = files,
        .configDirectoryPath =
            defaultConfigDirectory(QProcessEnvironment::systemEnvironment(), fileaccess::realHomeDirectory()),
        .credentialsPathOverride = defaults.string(QStringLiteral("quorell_gcloud_adc_credentials_path")),
    };
}

QString GCloudADCSource::defaultConfigDirectory(const QProcessEnvironment &environment, const QString &home)
{
    if (environment.contains(QStringLiteral("CLOUDSDK_CONFIG")))
        return environment.value(QStringLiteral("CLOUDSDK_CONFIG"));
    return home + QStringLiteral("/.config/gcloud");
}

std::optional<VertexADCParser::ParsedConfig> GCloudADCSource::loadConfig() const
{
    const QString path =
        credentialsPathOverride.value_or(configDirectoryPath + QStringLiteral("/application_default_credentials.json"));
    const std::optional<QString> text = fileaccess::readGrantedText(fileAccessManager, path);
    if (!text)
        return std::nullopt;
    std::optional<VertexADCParser::ParsedConfig> parsed = VertexADCParser::parseAuthorizedUser(*text);
    if (!parsed || (parsed->projectId && !parsed->projectId->isEmpty()))
        return parsed;
    if (std::optional<QString> project = activeProject(configDirectoryPath))
        parsed->projectId = std::move(project);
    return parsed;
}

std::optional<QString> GCloudADCSource::activeProject(const QString &configDirectory) const
{
    // Each file under its own grant: the credentials file's says nothing
    // of the configuration folder.
    QString name = text::trimWhitespaceAndNewlines(
        fileaccess::readGrantedText(fileAccessManager, configDirectory + QStringLiteral("/active_config"))
            .value_or(QString()));
    if (name.isEmpty())
        name = QStringLiteral("default");
    // The name comes from a file: it may not lead out of "configurations".
    if (name.contains(u'/'))
        return std::nullopt;
    const std::optional<QString> configuration = fileaccess::readGrantedText(fileAccessManager,
        configDirectory + QStringLiteral("/configurations/config_") + name);
    if (!configuration)
        return std::nullopt;
    return coreProject(*configuration);
}

std::optional<QString> GCloudADCSource::coreProject(QStringView configuration)
{
    QString section;
    for (const QString &rawLine : text::splitLines(configuration)) {
        const QString line = text::trimWhitespaceAndNewlines(rawLine);
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = text::trimSpacesAndTabs(QStringView(line).sliced(1, line.size() - 2)).toLower();
            continue;
        }
        const qsizetype separator = line.indexOf(u'=');
        if (section != u"core" || separator < 0)
            continue;
        if (text::trimSpacesAndTabs(QStringView(line).first(separator)).toLower() != u"project")
            continue;
        return text::trimmedNonEmpty(QStringView(line).sliced(separator + 1));
    }
    return std::nullopt;
}

} // namespace quorell
