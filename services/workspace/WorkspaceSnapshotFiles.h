#pragma once

#include "services/workspace/WorkspaceDiskSnapshot.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The workspace store's snapshot files in one private folder: a file per
// backend user, chosen at load by the identity-service account written
// inside it, and a legacy single file that is still read and removed on the
// next write. Every file error is logged by its kind and swallowed: the store
// then works from memory and the backend.
class WorkspaceSnapshotFiles
{
public:
    // folder holds the snapshots; within is an existing folder above it (the
    // user's data folder, a test's temporary folder), below which folder is
    // created private.
    WorkspaceSnapshotFiles(QString folder, QString within);

    // The folder, created 0700 when missing; a failure shows in the next
    // file operation.
    QString snapshotDirectory() const;

    // Replaces the file of the snapshot's backend user with its copy for
    // disk, then removes the legacy file.
    void write(const WorkspaceDiskSnapshot &snapshot) const;

    // The legacy file when it is that account's and of version 2 or above;
    // else, of the per-user files of that account and version, the one
    // fetched last (on a tie the first by name). A file that does not read is
    // skipped.
    std::optional<WorkspaceDiskSnapshot> load(const QString &firebaseUserId) const;

    // Every snapshot file that reads, for load's choice made later, once the
    // account is known.
    struct Read
    {
        std::optional<WorkspaceDiskSnapshot> legacy;
        // In name order.
        QList<WorkspaceDiskSnapshot> perUser;
        // stamp() as it was before the files were read.
        QByteArray stamp;
    };
    Read readAll() const;
    // What load would give for that account from the files read.
    static std::optional<WorkspaceDiskSnapshot> choose(Read read, const QString &firebaseUserId);
    // The names, sizes, change times and inodes of the snapshot files: the
    // same while none of them was written, replaced or removed.
    QByteArray stamp() const;

    // Removes every snapshot file, the legacy one included; hidden files are
    // left alone.
    void removeAll() const;

    // "workspace-bootstrap-" + the id + ".json", the id's UTF-8 percent-encoded
    // outside [A-Za-z0-9_-] so that it can neither leave the folder nor make
    // an invalid name; the id's SHA-256 in hex instead when the name would
    // pass 255 bytes.
    static QString fileNameFor(const QString &userId);

private:
    QString m_folder;
    QString m_within;
};

} // namespace quorell
