#pragma once

#include "base/notify/FieldNotifier.h"
#include "localagent/files/AllowedFolderAccess.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

namespace quorell {

class UserDefaults;

// The folders the user granted to agents, and the files and folders granted
// only so that the app itself can read cloud credentials. Both lists are
// kept in user defaults and loaded once, at construction.
//
// This system has no security-scoped bookmarks: a grant is kept as the real
// path of the place (its "bookmark" is that path's UTF-8 bytes, hashed for
// the id map), granting needs no access to be started, and a kept place
// that no longer exists, or is no longer a folder of its own, is dropped at
// load. Main thread only; the path rules are in FileAccessRules.h.
class FileAccessManager final : public QObject
{
    Q_OBJECT

public:
    struct AllowedFolder
    {
        // Stable for an allowed folder (the backend names a Claude turn's
        // folder by it); new at each load for a credential grant.
        QUuid id{};
        // The real path of the place.
        QString path{};
        QByteArray bookmarkData{};

        bool operator==(const AllowedFolder &) const = default;
        // The path with this process's home written "~".
        QString displayPath() const;
    };

    enum class Field { allowedFolders, credentialFolders };
    Q_ENUM(Field)

    struct Dependencies
    {
        // The user's real home, for the credential rules.
        QString realHome{};
        // The app's own folders, which the tools never get.
        QStringList appFolders{};
        // The folders commands are looked up in.
        QStringList commandFolders{};
        // One line of the manager's warnings.
        std::function<void(const QString &)> printWarning{};

        // The password database's home, the app's folders and the folders
        // on PATH; warnings to standard output.
        static Dependencies live(QStringList appFolders);
    };

    FileAccessManager(UserDefaults &defaults, Dependencies dependencies, QObject *parent = nullptr);

    const QList<AllowedFolder> &allowedFolders() const { return m_allowedFolders; }
    const QList<AllowedFolder> &credentialFolders() const { return m_credentialFolders; }

    // What the local tools take for one call: the allowed folders' paths,
    // the real home, the app's own folders and the command folders. The folder checks hold whether or not the application
    // runs in a sandbox: the user grants folders here, and they bound the
    // tools always.
    AllowedFolderAccess toolAccess() const;

    // Grants a folder the user picked. Nothing for a credential location, a
    // folder that encloses one (the home folder, "/") or a path that is no
    // folder; the kept path when the folder is (or already was) granted.
    std::optional<QString> addFolder(const QString &path);
    // Grants a file or folder for the credential readers; a new grant of the
    // same place replaces the old one. Nothing when nothing is there.
    std::optional<QString> addCredentialFolder(const QString &path);
    // Removes the grant with that id and saves the list.
    void removeAllowedFolder(const QUuid &id);
    void removeCredentialFolder(const QUuid &id);

    // The grant that holds the path: a credential grant first, then an
    // allowed folder.
    std::optional<AllowedFolder> folderContaining(const QString &path) const;
    // The path lies in an allowed folder.
    bool isPathAllowed(const QString &path) const;
    // The place is one local tools refuse (a leading "~" expanded).
    bool isCredentialURL(const QString &path) const;

    // The id kept for a bookmark in the id map (SHA-256 hex of the bookmark
    // to the id's text), or a fresh one.
    static QUuid folderId(const QByteArray &bookmarkData, const QHash<QString, QString> &idMap);
    // The id map of the folders; the first of two identical bookmarks wins.
    static QHash<QString, QString> folderIdMap(const QList<AllowedFolder> &folders);

Q_SIGNALS:
    void changed(FileAccessManager::Field field);

private:
    void loadAllowedFolders();
    QList<AllowedFolder> loadCredentialFolders();
    void saveAllowedFolders();
    void saveCredentialFolders();
    void setAllowedFolders(const QList<AllowedFolder> &folders);
    void setCredentialFolders(const QList<AllowedFolder> &folders);
    QStringList allowedFolderPaths() const;
    void warn(const QString &line) const;

    UserDefaults &m_defaults;
    Dependencies m_dependencies;
    QList<AllowedFolder> m_allowedFolders{};
    QList<AllowedFolder> m_credentialFolders{};
    FieldNotifier<FileAccessManager, Field> m_notifier{*this, &FileAccessManager::changed};
};

} // namespace quorell
