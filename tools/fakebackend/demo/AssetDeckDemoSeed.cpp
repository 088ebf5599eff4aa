/*
 * Seeds an approved deck and the photo it shows, then serves the making of external shares. A
 * share moves through three requests: a draft that lays out its slots, one upload for each slot,
 * and an activation that adds it to its asset's list of links. Drafts and upload progress live in
 * a DemoShares that the handlers own together, and only activation writes a share into DemoAssets.
 * The photo is drawn and encoded as a PNG by the small helpers at the top, each building on the
 * one before.
 */
#include "tools/fakebackend/demo/AssetDeckDemoSeed.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/AssetRoutes.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QtEndian>

#include <array>
#include <utility>

namespace quorell::fake::demo {

namespace {

// Both seeded assets belong to this wyrle and the thread below it, through demoDeckAsset.
const QString demoDeckWyrleId = QStringLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
const QString demoDeckThreadId = QStringLiteral("c1d2e3f4-0003-4a00-8000-000000000003");
const QString demoDeckId = QStringLiteral("a55e7c0d-0104-4e00-8000-000051040001");
// Also written into the deck's picture slide, so the photo has to be stored under this very id for
// the slide to find it.
const QString demoDeckPhotoId = QStringLiteral("a55e7c0d-0104-4e00-8000-000051040002");
const QString demoDeckSourceFile = QStringLiteral("a55e7c0d-f104-4e00-8000-000051040003");
const QString demoDeckNotesFile = QStringLiteral("a55e7c0d-f104-4e00-8000-000051040004");
// The deck's thumbnail and the photo's own file have separate ids but serve the same bytes.
const QString demoDeckThumbnailFile = QStringLiteral("a55e7c0d-f104-4e00-8000-000051040005");
const QString demoDeckPhotoFile = QStringLiteral("a55e7c0d-f104-4e00-8000-000051040006");

// The CRC-32 that PNG asks for, worked low bit first, with the value inverted at the start and the
// end. The text "123456789" gives 0xCBF43926, which is a handy check after a change.
quint32 demoDeckCrc32(const QByteArray &bytes)
{
    // Built on the first call and kept for later ones; each entry is the effect of one byte value
    // on the checksum.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            // One round for each bit of the byte. For n = 128 seven rounds only shift, leaving 1,
            // and the eighth turns that into 0xEDB88320.
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    quint32 crc = 0xFFFFFFFFu;
    // The mask keeps the index within 0 to 255 for any byte, also where char is signed.
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// PNG stores its numbers with the high byte first: 320 becomes the bytes 00 00 01 40.
QByteArray demoDeckBigEndian(quint32 value)
{
    // Left unset because the next call writes all four bytes.
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// One PNG chunk: length, type, data, checksum. The length counts the data alone while the checksum
// covers type and data, so the 13 bytes of IHDR give a chunk of 25.
QByteArray demoDeckPngChunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type) + data;
    return demoDeckBigEndian(quint32(data.size())) + typed + demoDeckBigEndian(demoDeckCrc32(typed));
}

// A 320 × 180 picture of the board's three columns, as a PNG; written here so
// that the backend needs no image library.
QByteArray demoDeckPhoto()
{
    constexpr int width = 320;
    constexpr int height = 180;
    QByteArray rows;
    // Three colour bytes a pixel and one filter byte a row: 961 bytes times 180 rows, 172,980 in
    // all.
    rows.reserve((width * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        // Each PNG row starts with its filter type, 0 for none. Without this byte a reader would
        // take the first colour value for the filter and every row would shift.
        rows.append('\0');
        for (int x = 0; x < width; ++x) {
            // Stays within 0 to 2, the indexes of the colours below: x = 106 gives 0, x = 107
            // gives 1 and x = 319 gives 957 / 320 = 2.
            const int column = x * 3 / width;
            // Here width / 3 is 106, so a card covers offsets 11 to 95 across and 7 to 35 down in
            // each 36 rows, five cards to a column. The two divisions round differently, but the
            // colour changes at x = 107 and 214, inside the gaps between cards, so no card has two
            // colours.
            const bool card = (y % 36) > 6 && (x % (width / 3)) > 10 && (x % (width / 3)) < width / 3 - 10;
            const std::array<std::array<quint8, 3>, 3> columns{
                {{0xD9, 0xA4, 0x41}, {0x5B, 0x8F, 0xB9}, {0x6D, 0xA3, 0x6A}}};
            const std::array<quint8, 3> ink = card ? columns[column] : std::array<quint8, 3>{0xF4, 0xF1, 0xEA};
            rows.append(char(ink[0])).append(char(ink[1])).append(char(ink[2]));
        }
    }
    QByteArray header = demoDeckBigEndian(width) + demoDeckBigEndian(height);
    // Eight bits a channel, colour type 2 (RGB), then the standard compression and filter methods
    // and no interlacing. The rows above are laid out to match these values.
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    // qCompress writes a zlib stream after four bytes of length.
    const QByteArray compressed = qCompress(rows, 9).mid(4);
    // The signature's length is given explicitly, and the chunks must stay in this order. IEND has
    // no data, so its length is 0 and its checksum covers the type alone.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + demoDeckPngChunk("IHDR", header) + demoDeckPngChunk("IDAT", compressed)
        + demoDeckPngChunk("IEND", {});
}

// The deck as JSON, one slide for each layout. The fields differ by layout: "bullets" for plain
// content, "left" and "right" for two columns, and an asset id, not a file id, for the picture.
QByteArray demoDeckSource()
{
    const QJsonArray slides{
        QJsonObject{{QStringLiteral("layout"), QStringLiteral("title")},
            {QStringLiteral("title"), QStringLiteral("Q3 planning")},
            {QStringLiteral("subtitle"), QStringLiteral("Where the studio goes next quarter")}},
        QJsonObject{{QStringLiteral("layout"), QStringLiteral("section")},
            {QStringLiteral("title"), QStringLiteral("What we learned")}},
        QJsonObject{{QStringLiteral("layout"), QStringLiteral("title_and_content")},
            {QStringLiteral("title"), QStringLiteral("Goals")},
            {QStringLiteral("bullets"),
                QJsonArray{QStringLiteral("Ship the spring campaign on time"),
                    QStringLiteral("Hand work between tools in one step"),
                    QStringLiteral("Keep review under two days")}}},
        QJsonObject{{QStringLiteral("layout"), QStringLiteral("image")},
            {QStringLiteral("image_asset_id"), demoDeckPhotoId},
            {QStringLiteral("title"), QStringLiteral("The board today")},
            {QStringLiteral("caption"), QStringLiteral("Backlog, this week, done")}},
        QJsonObject{{QStringLiteral("layout"), QStringLiteral("two_columns")},
            {QStringLiteral("title"), QStringLiteral("Trade-offs")},
            {QStringLiteral("left"), QJsonArray{QStringLiteral("Faster reviews"), QStringLiteral("Fewer handoffs")}},
            {QStringLiteral("right"),
                QJsonArray{QStringLiteral("More upfront planning"), QStringLiteral("Stricter briefs")}}},
    };
    return QJsonDocument(QJsonObject{{QStringLiteral("slides"), slides}}).toJson(QJsonDocument::Compact);
}

// The size is taken as given, so callers pass the size of the very bytes they store as the file's
// body.
QJsonObject demoDeckFile(const QString &assetId, const QString &fileId, const QString &name, const QString &mimeType,
    const QString &role, qint64 size, const QString &at)
{
    return QJsonObject{{QStringLiteral("id"), fileId}, {QStringLiteral("asset_id"), assetId},
        {QStringLiteral("file_name"), name}, {QStringLiteral("mime_type"), mimeType}, {QStringLiteral("role"), role},
        {QStringLiteral("size_bytes"), size}, {QStringLiteral("created_at"), at}};
}

// The file count is typed in by the caller and has to equal the number of files listed for the
// asset, 3 for the deck and 1 for the photo.
QJsonObject demoDeckAsset(const QString &id, const QString &type, const QString &title, int fileCount,
    const QString &at)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("wyrle_id"), demoDeckWyrleId},
        {QStringLiteral("thread_id"), demoDeckThreadId},
        {QStringLiteral("thread_title"), QStringLiteral("Launch checklist")}, {QStringLiteral("type"), type},
        {QStringLiteral("title"), title}, {QStringLiteral("status"), QStringLiteral("approved")},
        {QStringLiteral("custody"), QStringLiteral("server_readable")},
        {QStringLiteral("created_by_name"), QStringLiteral("Ombry")}, {QStringLiteral("created_by_is_agent"), true},
        {QStringLiteral("file_count"), fileCount}, {QStringLiteral("created_at"), at},
        {QStringLiteral("updated_at"), at}};
}

// Fills three maps that must agree: the records by asset id, the file lists by the same id, and
// the bodies by the file ids in those lists.
void seedDemoDeck(DemoAssets &assets, const QDateTime &now)
{
    // Older than the wyrle's other assets: listed after them, newest first.
    const QString at = now.toUTC().addDays(-2).toString(Qt::ISODate);
    assets.byId.insert(demoDeckId,
        demoDeckAsset(demoDeckId, QStringLiteral("deck"), QStringLiteral("Q3 planning deck"), 3, at));
    assets.byId.insert(demoDeckPhotoId,
        demoDeckAsset(demoDeckPhotoId, QStringLiteral("image"), QStringLiteral("Planning board photo"), 1, at));
    // The bodies are made before the lists so that each listed size is the real one.
    const QByteArray source = demoDeckSource();
    const QByteArray notes = "# Speaker notes\n\nOpen with the board photo; keep the trade-offs slide short.\n";
    const QByteArray photo = demoDeckPhoto();
    assets.filesByAssetId.insert(demoDeckId,
        QJsonArray{demoDeckFile(demoDeckId, demoDeckSourceFile, QStringLiteral("q3-planning-deck.json"),
                       QStringLiteral("application/json"), QStringLiteral("source"), source.size(), at),
            demoDeckFile(demoDeckId, demoDeckNotesFile, QStringLiteral("speaker-notes.md"),
                QStringLiteral("text/markdown"), QStringLiteral("data"), notes.size(), at),
            demoDeckFile(demoDeckId, demoDeckThumbnailFile, QStringLiteral("deck-thumb.png"),
                QStringLiteral("image/png"), QStringLiteral("thumbnail"), photo.size(), at)});
    assets.filesByAssetId.insert(demoDeckPhotoId,
        QJsonArray{demoDeckFile(demoDeckPhotoId, demoDeckPhotoFile, QStringLiteral("planning-board.png"),
            QStringLiteral("image/png"), QStringLiteral("source"), photo.size(), at)});
    assets.bodyByFileId.insert(demoDeckSourceFile, source);
    assets.bodyByFileId.insert(demoDeckNotesFile, notes);
    // Both entries share one buffer, as QByteArray copies only on a write.
    assets.bodyByFileId.insert(demoDeckThumbnailFile, photo);
    assets.bodyByFileId.insert(demoDeckPhotoFile, photo);
}

// A share from its draft to its activation.
struct DemoShare
{
    QString id;
    QString assetId;
    // The drafting request as sent. The download permission and the expiry are read from it later,
    // when the share is activated and listed.
    QJsonObject body;
    // One object for each offered file, set when the share is drafted and not changed by uploads.
    QJsonArray slots;
    // The ids of slots that were sent. As a set, it counts a repeated upload of one slot once.
    QSet<QString> uploaded;
    QDateTime createdAt;
};

// Entries are added and never taken out, which the numbering of new shares relies on.
struct DemoShares
{
    QHash<QString, DemoShare> byId;
    // The share each "Idempotency-Key" made.
    QHash<QByteArray, QString> byKey;
};

// Joins the fixed slots with the upload progress, so a client that repeats its draft request sees
// which files have already arrived.
QJsonObject demoShareDraft(const DemoShare &share)
{
    QJsonArray slots;
    for (const QJsonValue &slot : share.slots) {
        // A copy, so the "uploaded" flag goes into the answer and not into the stored slot.
        QJsonObject entry = slot.toObject();
        entry.insert(QStringLiteral("uploaded"), share.uploaded.contains(entry.value(QStringLiteral("id")).toString()));
        slots.append(entry);
    }
    return QJsonObject{{QStringLiteral("id"), share.id}, {QStringLiteral("state"), QStringLiteral("draft")},
        {QStringLiteral("files"), slots}};
}

// A live share as the asset's list of links gives it to the person who made it.
QJsonObject demoListedShare(const DemoShare &share, const QString &madeBy)
{
    return QJsonObject{{QStringLiteral("id"), share.id},
        {QStringLiteral("allow_download"), share.body.value(QStringLiteral("allow_download")).toBool()},
        {QStringLiteral("file_count"), share.slots.size()},
        {QStringLiteral("created_at"), share.createdAt.toString(Qt::ISODate)},
        {QStringLiteral("expires_at"), share.body.value(QStringLiteral("expires_at"))},
        {QStringLiteral("created_by_name"), madeBy}, {QStringLiteral("created_by_you"), true},
        {QStringLiteral("can_revoke"), true}, {QStringLiteral("source_changed"), false}};
}

// Lists a share once among its asset's links, however often it is activated.
void listDemoShare(DemoAssets &assets, const DemoShare &share, const QString &madeBy)
{
    // Creates the empty list when the asset has no links yet, and is a reference so that the
    // append below lands in the map.
    QJsonArray &listed = assets.sharesByAssetId[share.assetId];
    for (const QJsonValue &link : std::as_const(listed)) {
        if (link[QStringLiteral("id")].toString() == share.id)
            return;
    }
    listed.append(demoListedShare(share, madeBy));
}

} // namespace

void serveDemoDeckAndShares(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets, const QDateTime &now)
{
    seedDemoDeck(*assets, now);
    // One set of shares for the three routes below; the handlers' copies of the pointer keep it
    // alive.
    const auto shares = std::make_shared<DemoShares>();
    backend.on("POST", "/api/v1/assets/{id}/external-shares").always(signedIn(store, [shares](const Request &request) {
        const QByteArray key = request.header("Idempotency-Key");
        // Looked up before the body is read, so a repeated key returns its first share even if the
        // new request offers other files. Requests with an empty key skip this and each make a
        // share of their own.
        if (const auto made = shares->byKey.constFind(key); !key.isEmpty() && made != shares->byKey.constEnd())
            return Reply::json(demoShareDraft(shares->byId.value(*made)), 201);
        const QJsonObject body = request.json().object();
        const QJsonArray offered = body.value(QStringLiteral("files")).toArray();
        // A missing "files" field reads as an empty array and is refused like one; 20 files pass
        // and 21 do not.
        if (offered.isEmpty() || offered.size() > 20)
            return detail(QStringLiteral("A share holds 1 to 20 files"), 400);
        // Padded to four digits to fill its group of the id: the first share gets 0001, the
        // twelfth 0012.
        const int number = int(shares->byId.size()) + 1;
        DemoShare share{.id = QStringLiteral("5a4e5104-%1-4c00-8000-000051040100").arg(number, 4, 10, QLatin1Char('0')),
            .assetId = request.pathParams.value(QStringLiteral("id")),
            .body = body,
            .createdAt = QDateTime::currentDateTimeUtc()};
        // Positions count from 0 and end the slot's id, so the second file's slot ends in
        // "-slot-1". The sealed size is repeated back as the client gave it.
        for (qsizetype position = 0; position < offered.size(); ++position)
            share.slots.append(QJsonObject{{QStringLiteral("id"), share.id + QStringLiteral("-slot-%1").arg(position)},
                {QStringLiteral("position"), position},
                {QStringLiteral("ciphertext_size"), offered.at(position)[QStringLiteral("ciphertext_size")]}});
        // An empty key is stored too, but the lookup above never uses it.
        shares->byKey.insert(key, share.id);
        shares->byId.insert(share.id, share);
        return Reply::json(demoShareDraft(share), 201);
    }));
    backend.on("POST", "/api/v1/external-shares/{share}/files/{slot}")
        .always(signedIn(store, [shares](const Request &request) {
            // A mutable find, as the upload is recorded in the stored share itself.
            const auto share = shares->byId.find(request.pathParams.value(QStringLiteral("share")));
            const QString slot = request.pathParams.value(QStringLiteral("slot"));
            if (share == shares->byId.end())
                return detail(QStringLiteral("Share not found"), 404);
            share->uploaded.insert(slot);
            return Reply::json(QJsonObject{{QStringLiteral("id"), slot}, {QStringLiteral("uploaded"), true}});
        }));
    backend.on("POST", "/api/v1/external-shares/{share}/activate")
        .always(signedIn(store, [shares, assets, store](const Request &request) {
            const auto share = shares->byId.constFind(request.pathParams.value(QStringLiteral("share")));
            if (share == shares->byId.constEnd())
                return detail(QStringLiteral("Share not found"), 404);
            // With three slots and two uploads recorded this answers 409, and the share stays off
            // its asset's list.
            if (share->uploaded.size() != share->slots.size())
                return detail(QStringLiteral("Upload every file first"), 409);
            // The maker's name is read from the signed-in user at activation, not when the draft
            // was made.
            listDemoShare(*assets, *share, store->user()[QStringLiteral("name")].toString());
            // The expiry goes back just as the draft request gave it.
            return Reply::json(QJsonObject{{QStringLiteral("id"), share->id},
                {QStringLiteral("state"), QStringLiteral("active")},
                {QStringLiteral("expires_at"), share->body.value(QStringLiteral("expires_at"))},
                {QStringLiteral("viewer_url"), QStringLiteral("https://share.example/view")}});
        }));
}

} // namespace quorell::fake::demo
