/*
 * Stores workspace snapshots as JSON files and finds them again for an account. File names come
 * from the backend user id while a search goes by firebaseUserId, so a search has to decode the
 * files and compare the id inside. load does this in one call; readAll and choose split it in two,
 * and comparing stamp values tells whether the files changed in between. The object holds two
 * paths and no cache, so load and readAll go to the disk each time.
 */
#include "services/workspace/WorkspaceSnapshotFiles.h"

#include "base/error/Error.h"
#include "base/json/Document.h"
#include "platform/files/ProtectedFiles.h"
#include "platform/logging/LoggingCategory.h"
#include "services/encryption/crypto/SHA256.h"
#include "services/workspace/WorkspaceDiskSnapshot.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <sys/stat.h>

QUORELL_LOGGING_CATEGORY(lcWorkspaceSnapshot, "workspace.snapshot")

namespace quorell {

namespace {

// The trailing hyphen keeps the legacy name from matching this prefix, so the legacy file is not
// listed as a per-user one.
const QString snapshotFilePrefix = QStringLiteral("workspace-bootstrap-");
const QString legacySnapshotFileName = QStringLiteral("workspace-bootstrap.json");
constexpr qsizetype maxSnapshotFileNameBytes = 255;

// Only the error's kind: a decoding error's text may quote the file.
void logSnapshotFailure(const char *what, const QString &fileName, const Error &error)
{
    qCWarning(lcWorkspaceSnapshot).noquote()
        << what << fileName << QStringLiteral("(%1 %2)").arg(error.typeName()).arg(error.errorCode());
}

// The names in the folder that begin with prefix, hidden ones left out, in
// name order so that ties are broken the same way on every launch.
QStringList snapshotEntries(const QString &folder, const QString &prefix)
{
    // Without QDir::Hidden, dot files stay out; QDir::System adds entries such as broken links, so
    // removal sees those too. Sorting waits until the prefix filter has shortened the list.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    names.removeIf([&prefix](const QString &name) { return !name.startsWith(prefix); });
    names.sort();
    return names;
}

// The file's snapshot of version 2 or above; nothing when there is no file
// or it does not read.
std::optional<WorkspaceDiskSnapshot> readSnapshotFile(const QString &folder, const QString &name)
{
    try {
        // A missing file is an ordinary case, as on a first launch, and gives nothing without a
        // warning.
        const std::optional<QByteArray> bytes = ProtectedFiles::read(ProtectedFiles::childPath(folder, name));
        if (!bytes)
            return std::nullopt;
        // The fast backend: a large workspace's file is read at every launch.
        WorkspaceDiskSnapshot snapshot = json::decodeFast<WorkspaceDiskSnapshot>(*bytes);
        // The version is a field of the file, so it can be checked only after decoding: 1 is
        // skipped with a warning, 2 and above are returned.
        if (snapshot.bootstrapVersion < 2) {
            qCWarning(lcWorkspaceSnapshot).noquote()
                << "Skipped the workspace snapshot" << name << "of version" << snapshot.bootstrapVersion;
            return std::nullopt;
        }
        return snapshot;
    } catch (const Error &error) {
        logSnapshotFailure("Skipped the unreadable workspace snapshot", name, error);
        return std::nullopt;
    }
}

} // namespace

WorkspaceSnapshotFiles::WorkspaceSnapshotFiles(QString folder, QString within)
    : m_folder(std::move(folder))
    , m_within(std::move(within))
{
}

QString WorkspaceSnapshotFiles::snapshotDirectory() const
{
    try {
        ProtectedFiles::ensureFolder(m_folder, m_within);
    } catch (const Error &error) {
        // Just the folder's last component is logged, not the path leading to it.
        logSnapshotFailure("Could not prepare the workspace snapshot folder", QDir(m_folder).dirName(), error);
    }
    return m_folder;
}

void WorkspaceSnapshotFiles::write(const WorkspaceDiskSnapshot &snapshot) const
{
    const QString folder = snapshotDirectory();
    const QString name = fileNameFor(snapshot.userId);
    try {
        // A 0600 file in a 0700 folder is this system's whole file
        // protection; there is no backup exclusion to set beside it.
        ProtectedFiles::write(ProtectedFiles::childPath(folder, name), json::encode(snapshot.redactedForDisk()));
    } catch (const Error &error) {
        logSnapshotFailure("Could not write the workspace snapshot", name, error);
    }
    // load takes a matching legacy file before any per-user one, whatever their fetch times, so a
    // legacy file left here would hide the snapshot just written.
    try {
        ProtectedFiles::remove(ProtectedFiles::childPath(folder, legacySnapshotFileName));
    } catch (const Error &error) {
        logSnapshotFailure("Could not remove the workspace snapshot", legacySnapshotFileName, error);
    }
}

std::optional<WorkspaceDiskSnapshot> WorkspaceSnapshotFiles::load(const QString &firebaseUserId) const
{
    const QString folder = snapshotDirectory();
    // A match here ends the search before any per-user file is decoded.
    if (auto legacy = readSnapshotFile(folder, legacySnapshotFileName);
        legacy && legacy->firebaseUserId == firebaseUserId)
        return legacy;
    std::optional<WorkspaceDiskSnapshot> latest;
    for (const QString &name : snapshotEntries(folder, snapshotFilePrefix)) {
        auto snapshot = readSnapshotFile(folder, name);
        // The strict > keeps the earlier name on a tie: of three files fetched at 10:00, 12:00 and
        // 12:00, the second is returned.
        if (snapshot && snapshot->firebaseUserId == firebaseUserId
            && (!latest || snapshot->fetchedAt > latest->fetchedAt)) {
            latest = std::move(snapshot);
        }
    }
    return latest;
}

WorkspaceSnapshotFiles::Read WorkspaceSnapshotFiles::readAll() const
{
    const QString folder = snapshotDirectory();
    // Taken before the first read on purpose. A file replaced during the reads then leaves an
    // outdated stamp, and the later comparison fails; a stamp taken afterwards would pass old
    // contents off as current.
    Read read{.legacy = std::nullopt, .perUser = {}, .stamp = stamp()};
    read.legacy = readSnapshotFile(folder, legacySnapshotFileName);
    for (const QString &name : snapshotEntries(folder, snapshotFilePrefix)) {
        if (auto snapshot = readSnapshotFile(folder, name))
            read.perUser.append(std::move(*snapshot));
    }
    return read;
}

// Has to keep the same rule as load, since WorkspaceSnapshotWriter::load answers with one or the
// other depending on whether its prefetch is still current. Taking read by value lets the legacy
// snapshot be moved out.
std::optional<WorkspaceDiskSnapshot> WorkspaceSnapshotFiles::choose(Read read, const QString &firebaseUserId)
{
    if (read.legacy && read.legacy->firebaseUserId == firebaseUserId)
        return std::move(read.legacy);
    // Points into read.perUser, which lives until the return has made its copy; as_const keeps the
    // loop from detaching a shared list.
    const WorkspaceDiskSnapshot *latest = nullptr;
    for (const WorkspaceDiskSnapshot &snapshot : std::as_const(read.perUser)) {
        if (snapshot.firebaseUserId == firebaseUserId && (!latest || snapshot.fetchedAt > latest->fetchedAt))
            latest = &snapshot;
    }
    return latest ? std::optional(*latest) : std::nullopt;
}

QByteArray WorkspaceSnapshotFiles::stamp() const
{
    // Looks at m_folder without creating it, so a missing folder gives an empty stamp, not an
    // error.
    QByteArray stamp;
    QStringList names = snapshotEntries(m_folder, snapshotFilePrefix);
    names.prepend(legacySnapshotFileName);
    for (const QString &name : std::as_const(names)) {
        const QByteArray path = QFile::encodeName(QDir(m_folder).filePath(name));
        struct stat status = {};
        // An absent file adds no line, so its appearing or vanishing alters the stamp. lstat
        // describes a link itself, not its target.
        if (::lstat(path.constData(), &status) != 0)
            continue;
        // One line per file, such as "workspace-bootstrap-u1.json 512 1700000000.5 42". The
        // nanoseconds are not padded, as stamps are compared only for equality. The inode tells
        // apart a replacement with the same size and time.
        stamp += name.toUtf8() + ' ' + QByteArray::number(qint64(status.st_size)) + ' '
            + QByteArray::number(qint64(status.st_mtim.tv_sec)) + '.'
            + QByteArray::number(qint64(status.st_mtim.tv_nsec)) + ' ' + QByteArray::number(quint64(status.st_ino))
            + '\n';
    }
    return stamp;
}

void WorkspaceSnapshotFiles::removeAll() const
{
    const QString folder = snapshotDirectory();
    // Without the trailing hyphen the prefix covers the legacy name and the per-user names in one
    // pass.
    for (const QString &name : snapshotEntries(folder, QStringLiteral("workspace-bootstrap"))) {
        // Caught inside the loop, so one file that cannot be removed does not keep the rest on
        // disk.
        try {
            ProtectedFiles::remove(ProtectedFiles::childPath(folder, name));
        } catch (const Error &error) {
            logSnapshotFailure("Could not remove the workspace snapshot", name, error);
        }
    }
}

QString WorkspaceSnapshotFiles::fileNameFor(const QString &userId)
{
    const QByteArray utf8 = userId.toUtf8();
    // Letters, digits, "-" and "_" stay; "." and "~" are encoded too, so that
    // no id spells "." or "..".
    const QString encoded = QString::fromLatin1(utf8.toPercentEncoding({}, ".~"));
    const QString name = snapshotFilePrefix + encoded + QStringLiteral(".json");
    // The encoded name is plain ASCII, so its size in QChars equals its size in bytes. Prefix and
    // suffix take 25, which leaves 230 for the encoded id; a "/" in the id uses three of them as
    // "%2F".
    if (name.size() <= maxSnapshotFileNameBytes)
        return name;
    // The 64 hex digits make this name 89 bytes, however long the id is.
    return snapshotFilePrefix + sha256Hex(utf8) + QStringLiteral(".json");
}

} // namespace quorell
