#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// Private files and folders of the user. Folders are 0700 and files 0600;
// nothing here follows a symbolic link to a place the link chooses. Paths
// must be valid UTF-16 (a lone surrogate is an invalidName): two such names
// would land on one file. Every failure throws ProtectedFileError.
//
// These checks guard against links and names, not against another user: the
// folders are private, so only the user's own processes can race them.
namespace ProtectedFiles {

// folder + "/" + name, for a name that comes from outside (a file name, an
// id). Rejects names that could leave the folder: empty, ".", "..", or any
// name containing "/" or NUL; and names that aren't valid UTF-16.
QString childPath(const QString &folder, const QString &name);

// Creates the folder and any missing parents below within as 0700, a
// component at a time without following links; only a link the system owns
// (uid 0, when we are another user) is followed, and never the folder's own.
// within is the user's own layout (~/.local/share, a test's temporary
// folder): it must exist, and links on the way to it are the user's choice.
// An existing folder must be a real folder that belongs to the user; it is
// set to 0700.
void ensureFolder(const QString &path, const QString &within);

// Replaces the file atomically with data: a 0600 file, flushed to disk with
// its folder. A link planted at the path is replaced, never written through;
// a folder there is a writeFailed.
void write(const QString &path, const QByteArray &data);

// The file's content, or nothing when there is no file. Refuses a link.
std::optional<QByteArray> read(const QString &path);

// The content of a small secret the user keeps in a file (a key, a token),
// at most maxBytes of it: nothing when there is no file. A link, anything but a regular file,
// another user's file and a file larger than maxBytes (its size is known
// before a byte is read) throw readFailed. A file that the group or others
// may use is made 0600 first, and that is logged by its name.
std::optional<QByteArray> readSecret(const QString &path, qint64 maxBytes);

// Removes the file; a link is removed itself. A missing file is fine.
void remove(const QString &path);

// Removes the folder and everything in it without descending through a link:
// links inside are removed, their targets left alone. A missing folder is
// fine; a file or link at the path is removed itself. Needs a few file
// descriptors whatever the depth.
void removeTree(const QString &path);

} // namespace ProtectedFiles

} // namespace quorell
