/*
 * Packs entries into one byte array in two passes. The first encodes the names and adds up the
 * sizes, and gives up before writing anything if a number would not fit its field. The second
 * writes headers and bytes while it collects the central directory in a buffer of its own, which
 * goes in after the last entry, followed by the end record. The narrowing casts of the second pass
 * rely on the checks of the first.
 */
#include "services/decks/ZipArchiveWriter.h"

#include "services/decks/CRC32.h"

#include <QtCore/QtEndian>

#include <limits>

namespace quorell::ZipArchiveWriter {

namespace {

constexpr quint32 kZipLocalHeaderSignature = 0x04034b50u;
constexpr quint32 kZipCentralHeaderSignature = 0x02014b50u;
constexpr quint32 kZipEndRecordSignature = 0x06054b50u;
constexpr quint16 kZipVersion = 20;
constexpr quint16 kZipStored = 0;
constexpr quint16 kZipTime = 0;
constexpr quint16 kZipDate = 0x0021; // 1 January 1980 in MS-DOS form
// The fixed part of each record, without the name. These have to match what archive writes: the
// local header is a 4-byte signature and 26 bytes of common fields, and the central one adds 2
// bytes before those fields and 14 after them.
constexpr qint64 kZipLocalHeaderSize = 30;
constexpr qint64 kZipCentralHeaderSize = 46;
constexpr qint64 kZipEndRecordSize = 22;
constexpr qint64 kZipMaxCount = std::numeric_limits<quint16>::max();
constexpr qint64 kZipMaxSize = std::numeric_limits<quint32>::max();

void appendZip16(QByteArray &out, quint16 value)
{
    // ZIP numbers are little-endian on every host, so kZipVersion, 20, goes out as the bytes 14 00
    // in hex.
    const quint16 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&little), sizeof little);
}

void appendZip32(QByteArray &out, quint32 value)
{
    const quint32 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&little), sizeof little);
}

// The fields from "version needed" to "extra field length", which the local
// and the central header share.
void appendZipCommonFields(QByteArray &out, quint32 crc, quint32 size, quint16 nameLength)
{
    appendZip16(out, kZipVersion);
    appendZip16(out, 0); // general purpose flags
    appendZip16(out, kZipStored);
    appendZip16(out, kZipTime);
    appendZip16(out, kZipDate);
    appendZip32(out, crc);
    appendZip32(out, size); // compressed
    appendZip32(out, size); // uncompressed
    appendZip16(out, nameLength);
    appendZip16(out, 0); // extra field length
}

} // namespace

std::optional<QByteArray> archive(const QList<Entry> &entries)
{
    if (entries.size() > kZipMaxCount)
        return std::nullopt;
    QList<QByteArray> names;
    names.reserve(entries.size());
    qint64 localBytes = 0;
    qint64 directoryBytes = 0;
    for (const Entry &entry : entries) {
        names.append(entry.path.toUtf8());
        const qint64 nameBytes = names.last().size();
        // localBytes is this entry's offset here, and the directory's after the loop.
        if (nameBytes > kZipMaxCount || entry.bytes.size() > kZipMaxSize || localBytes > kZipMaxSize)
            return std::nullopt;
        // An entry with a 5-byte name and 10 bytes of content adds 45 here and 51 to the
        // directory; alone, it makes an archive of 118 bytes with the end record.
        localBytes += kZipLocalHeaderSize + nameBytes + entry.bytes.size();
        directoryBytes += kZipCentralHeaderSize + nameBytes;
    }
    if (localBytes > kZipMaxSize || directoryBytes > kZipMaxSize)
        return std::nullopt;
    // One allocation: each entry's bytes are copied once.
    QByteArray out;
    out.reserve(localBytes + directoryBytes + kZipEndRecordSize);
    QByteArray directory;
    directory.reserve(directoryBytes);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries.at(i);
        const QByteArray &name = names.at(i);
        // Taken before the local header is written, as the directory has to point at that header's
        // signature.
        const auto offset = quint32(out.size());
        const quint32 crc = CRC32::checksum(entry.bytes);
        const auto size = quint32(entry.bytes.size());
        const auto nameLength = quint16(name.size());

        appendZip32(out, kZipLocalHeaderSignature);
        appendZipCommonFields(out, crc, size, nameLength);
        out.append(name);
        out.append(entry.bytes);

        appendZip32(directory, kZipCentralHeaderSignature);
        appendZip16(directory, kZipVersion); // made by: 2.0 on MS-DOS
        appendZipCommonFields(directory, crc, size, nameLength);
        appendZip16(directory, 0); // file comment length
        appendZip16(directory, 0); // disk number start
        appendZip16(directory, 0); // internal attributes
        appendZip32(directory, 0); // external attributes
        appendZip32(directory, offset);
        directory.append(name);
    }
    // Read before the directory is appended. For an empty list it is 0, and the archive is just
    // the 22-byte end record.
    const auto directoryOffset = quint32(out.size());
    out.append(directory);

    appendZip32(out, kZipEndRecordSignature);
    appendZip16(out, 0); // this disk
    appendZip16(out, 0); // disk of the central directory
    // Entries on this disk, then entries in total: equal, as there is only one disk.
    appendZip16(out, quint16(entries.size()));
    appendZip16(out, quint16(entries.size()));
    appendZip32(out, quint32(directory.size()));
    appendZip32(out, directoryOffset);
    appendZip16(out, 0); // comment length
    return out;
}

} // namespace quorell::ZipArchiveWriter
