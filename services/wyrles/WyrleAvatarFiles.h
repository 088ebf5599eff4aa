#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// Downloaded wyrle pictures on disk, one private file per wyrle and avatar
// value, so that an icon shows its picture at once on later launches. The
// bytes are kept as the backend sent them. Nothing here reports a failure: a
// picture that was not written is downloaded again when next needed. Touches
// only the file system; any thread.
namespace WyrleAvatarFiles {

// "Quorell/wyrle-avatars" in the app's data folder; it may not exist yet.
QString folderURL(const QString &appDataFolder);
// Where the wyrle's picture of that avatar value is kept: the wyrle id and
// the value, each with "/" as "_", joined by "-", then ".avatar".
QString fileURL(const QString &appDataFolder, const QString &wyrleId, const QString &avatar);

// The bytes kept for that wyrle and avatar value; none when missing or unreadable.
std::optional<QByteArray> read(const QString &appDataFolder, const QString &wyrleId, const QString &avatar);
// Replaces the file of that avatar value with data, then drops the wyrle's
// other versions.
void save(const QByteArray &data, const QString &wyrleId, const QString &avatar, const QString &appDataFolder);
// Drops every file of the wyrle but the one of that avatar value.
void removeOtherVersions(const QString &wyrleId, const QString &avatar, const QString &appDataFolder);
// Drops the folder with all its pictures (the account was reset).
void removeAll(const QString &appDataFolder);

} // namespace WyrleAvatarFiles

} // namespace quorell
