#pragma once

#include <QtCore/QList>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace quorell {

class FileAccessManager;

// The AWS profiles with both keys in the user's shared credentials file,
// each with its region when the file or the shared config file knows one,
// the profile the environment selects first. Each file is read only under a
// grant of the user's that holds it, and nothing is written; the keys stay
// in memory and are never logged. Main thread.
struct AWSSharedCredentialsSource
{
    struct ProfileCredentials
    {
        QString profile{};
        QString accessKey{};
        // A secret: held in memory only.
        QString secretKey{};
        std::optional<QString> region{};

        bool operator==(const ProfileCredentials &) const = default;
    };

    // One "[name]" section of an INI file and its lines.
    struct Section
    {
        QString name{};
        QString body{};

        bool operator==(const Section &) const = default;
    };

    const FileAccessManager &fileAccessManager;
    QString credentialsFilePathValue{};
    QString configFilePathValue{};
    // "AWS_PROFILE" selects the profile that comes first.
    QProcessEnvironment environment{};

    // The user's grants, the process environment and the real home.
    static AWSSharedCredentialsSource live(const FileAccessManager &files);
    // "AWS_SHARED_CREDENTIALS_FILE", else home + "/.aws/credentials".
    static QString defaultCredentialsFilePath(const QProcessEnvironment &environment, const QString &home);
    // "AWS_CONFIG_FILE", else home + "/.aws/config".
    static QString defaultConfigFilePath(const QProcessEnvironment &environment, const QString &home);

    // Empty when no grant holds the credentials file or it cannot be read;
    // an unreadable config file counts as empty.
    QList<ProfileCredentials> loadProfiles() const;

    // The sections in file order (two of one name stay two); lines before
    // the first header are dropped, empty lines too.
    static QList<Section> parseSections(QStringView text);
    // The first "region = value" line of a section's body; nothing when its
    // value is empty.
    static std::optional<QString> regionValue(QStringView body);
    // Every credentials section with both keys, its region from itself or
    // else from the config's "profile <name>" (or "<name>") section; the
    // selected profile first, then "default", then the rest by name.
    static QList<ProfileCredentials> parseProfiles(QStringView credentialsText, QStringView configText,
        const QString &selectedProfile);
};

} // namespace quorell
