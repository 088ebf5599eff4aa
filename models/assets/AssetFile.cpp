/*
 * Carries a stored file's record between JSON and memory and picks the file to preview. The role
 * is held twice: as a case to branch on and as the text received. fromJson() and setRole() set
 * both together, while toJson() writes only the text, so a role this build does not know survives
 * a round trip.
 */
#include "models/assets/AssetFile.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "base/text/ByteCountFormatter.h"
#include "models/common/ValueHash.h"

namespace quorell {

// Written by hand: the role word decides the role, unknown words included.
AssetFile AssetFile::fromJson(const json::Reader &r)
{
    // Read in key order, so the first bad key is the one reported.
    AssetFile file;
    file.id = r.required<QString>("id");
    file.assetId = r.required<QString>("asset_id");
    // A role of "sketch" is kept as that text while the case becomes unknown; a missing key gives
    // "source" for both.
    file.encodedRole = r.valueOr<QString>("role", QStringLiteral("source"));
    file.role = caseOrUnknown<AssetFileRole>(file.encodedRole);
    file.fileName = r.required<QString>("file_name");
    file.mimeType = r.valueOr<QString>("mime_type", QStringLiteral("application/octet-stream"));
    file.sizeBytes = r.valueOr<qint64>("size_bytes", 0);
    file.checksum = r.optional<QString>("checksum");
    file.encV = r.optional<qint64>("enc_v");
    file.payloadFormat = r.optional<QString>("payload_format");
    file.createdAt = r.optional<QDateTime>("created_at");
    return file;
}

QJsonObject AssetFile::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("asset_id", assetId);
    w.always("role", encodedRole);
    w.always("file_name", fileName);
    w.always("mime_type", mimeType);
    w.always("size_bytes", sizeBytes);
    // Fields that had a default on reading are written above even if the input lacked them, such
    // as a size of 0; these optional ones depend on having a value.
    w.whenPresent("checksum", checksum);
    w.whenPresent("enc_v", encV);
    w.whenPresent("payload_format", payloadFormat);
    w.whenPresent("created_at", createdAt);
    return w.object();
}

void AssetFile::setRole(AssetFileRole newRole)
{
    // Changing the case alone would leave toJson() writing the old role.
    role = newRole;
    encodedRole = json::rawValue(newRole);
}

bool AssetFile::isChunkedAead() const
{
    // An absent format compares unequal to the constant, so such a file counts as not chunked.
    return payloadFormat == chunkedAeadPayloadFormat;
}

std::optional<AssetFile> AssetFile::preferredPreview(const QList<AssetFile> &files)
{
    for (const AssetFile &file : files) {
        if (file.role == AssetFileRole::preview)
            return file;
    }
    // Searched from the back, so the list order matters: for source A, export B, source C the
    // result is C. A preview anywhere in the list has already won.
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        if (it->role == AssetFileRole::source)
            return *it;
    }
    if (files.isEmpty())
        return std::nullopt;
    return files.first();
}

const text::ByteCountFormatter &AssetFile::sizeFormatter()
{
    static const text::ByteCountFormatter formatter(text::ByteCountFormatter::Unit::gigabytes);
    return formatter;
}

size_t qHash(const AssetFile &f, size_t seed)
{
    // The role text is hashed beside the case because two files with different unknown words share
    // the case yet are unequal.
    return hashing::hashFields(seed, f.id, f.assetId, f.role, f.fileName, f.mimeType, f.sizeBytes, f.checksum, f.encV,
        f.payloadFormat, f.createdAt, f.encodedRole);
}

} // namespace quorell
