#pragma once

#include "localagent/credentials/VertexADCParser.h"

#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace quorell {

class FileAccessManager;
class UserDefaults;

// The authorized-user application-default credentials of the gcloud tool,
// with the project to use them with: the file's quota project, else the
// project of the active gcloud configuration. Each file is read only under
// a grant of the user's that holds it, and nothing is written; the
// credentials are never logged. Main thread.
struct GCloudADCSource
{
    const FileAccessManager &fileAccessManager;
    QString configDirectoryPath{};
    // A credentials file the user picked in place of the default one.
    std::optional<QString> credentialsPathOverride{};

    // The user's grants, the process environment, the real home and the
    // picked file kept under "quorell_gcloud_adc_credentials_path".
    static GCloudADCSource live(const FileAccessManager &files, const UserDefaults &defaults);
    // "CLOUDSDK_CONFIG", else home + "/.config/gcloud".
    static QString defaultConfigDirectory(const QProcessEnvironment &environment, const QString &home);

    // Nothing when no grant holds the credentials file, it cannot be read
    // or it holds no authorized-user credentials (a service-account key
    // included).
    std::optional<VertexADCParser::ParsedConfig> loadConfig() const;
    // The project of the configuration named in "active_config" ("default"
    // when that file is missing or blank); nothing for a name holding "/".
    std::optional<QString> activeProject(const QString &configDirectory) const;

    // The "project" of the "[core]" section (any letter case) of a gcloud
    // configuration file; nothing when it is missing or empty.
    static std::optional<QString> coreProject(QStringView configuration);
};

} // namespace quorell
