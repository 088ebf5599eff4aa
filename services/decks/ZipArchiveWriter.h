#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The simplest valid ZIP archive, in memory: every entry stored
// uncompressed, version 2.0, dated 1 January 1980, with no extra fields,
// comments, data descriptors or ZIP64 records. Knows nothing of what it
// packs. Safe on any thread.
namespace ZipArchiveWriter {

struct Entry
{
    // A relative part name with forward slashes; written as its UTF-8 bytes,
    // unchanged.
    QString path{};
    QByteArray bytes{};

    bool operator==(const Entry &) const = default;
};

// The entries in the given order (local headers with their bytes, then the
// central directory, then its end record); paths are neither sorted nor
// checked for duplicates. Nothing when the list is beyond what an archive
// without ZIP64 records can describe: more than 65,535 entries, a name
// above 65,535 bytes, or an entry, offset or directory past 4 GiB − 1.
std::optional<QByteArray> archive(const QList<Entry> &entries);

} // namespace ZipArchiveWriter

} // namespace quorell
