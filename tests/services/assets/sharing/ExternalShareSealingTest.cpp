// How a share's files and manifest are sealed: each box bound to its place,
// the create body's entries and manifest in position order, exact checksums,
// fresh nonces, and secrets wiped without touching a shared buffer.

#include "services/assets/sharing/ExternalShareSealing.h"

#include "models/assets/AssetFile.h"
#include "services/encryption/crypto/AESGCM.h"
#include "services/encryption/crypto/CryptoError.h"
#include "services/encryption/crypto/SHA256.h"
#include "services/encryption/crypto/StrictBase64.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

AssetFile sealingTestFile(const QString &id, const QString &name, const QString &mime,
    std::optional<QString> checksum = std::nullopt)
{
    AssetFile file;
    file.id = id;
    file.fileName = name;
    file.mimeType = mime;
    file.checksum = std::move(checksum);
    return file;
}

// Returns false for a box that does not authenticate under this key and label. Another kind of
// CryptoError also returns false but fails the test, so a malformed box cannot pass for a
// correctly refused one. The plaintext is written only after a successful open.
bool shareBoxOpensWith(const SymmetricKey &key, const QByteArray &box, const QByteArray &label,
    QByteArray *plaintext = nullptr)
{
    try {
        const QByteArray opened = aesgcm::open(key, box, label);
        if (plaintext)
            *plaintext = opened;
        return true;
    } catch (const CryptoError &error) {
        EXPECT_EQ(error.kind(), CryptoError::Kind::authenticationFailure);
        return false;
    }
}

// Returns a value, so it cannot use ASSERT, which needs a void function. A failed step is recorded
// and the work goes on with an empty box or empty JSON, which ends in an empty object instead of
// reading a missing optional.
QJsonObject openedShareManifest(const SymmetricKey &key, const AssetsAPI::CreateExternalShareRequest &request)
{
    const std::optional<QByteArray> box = strictBase64(request.encryptedShareManifest);
    EXPECT_TRUE(box);
    QByteArray json;
    EXPECT_TRUE(shareBoxOpensWith(key, box.value_or(QByteArray()), externalShareManifestLabel(), &json));
    return QJsonDocument::fromJson(json).object();
}

// In milliseconds: 1,700,000,000 seconds after the epoch is 2023-11-14T22:13:20Z, the text the
// create body has to carry.
const QDateTime sealingTestExpiry = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);

} // namespace

// Positions count from zero and are written in plain decimal without padding. The labels are
// authenticated with each box, so a change of wording here would leave boxes sealed under the old
// text unopenable.
TEST(ExternalShareSealing, LabelsNameThePlaceOfEachBox)
{
    EXPECT_EQ(externalShareFileLabel(0), QByteArrayLiteral("quorell-external-share-v1:file:0"));
    EXPECT_EQ(externalShareFileLabel(12), QByteArrayLiteral("quorell-external-share-v1:file:12"));
    EXPECT_EQ(externalShareManifestLabel(), QByteArrayLiteral("quorell-external-share-v1:manifest"));
}

TEST(ExternalShareSealing, EachFileOpensOnlyUnderItsOwnPositionAndTheShareKey)
{
    const SymmetricKey key = SymmetricKey::generate();
    ExternalShareSealer sealer(key);
    // Three different lengths, 5, 11 and 26 bytes, so that a size reported for the wrong position
    // shows up.
    const QList<QByteArray> plaintexts{QByteArrayLiteral("first"), QByteArrayLiteral("second file"),
        QByteArrayLiteral("third, the longest of them")};
    sealer.addFile(sealingTestFile(u8("f0"), u8("a.txt"), u8("text/plain")), plaintexts[0]);
    sealer.addFile(sealingTestFile(u8("f1"), u8("b.png"), u8("image/png")), plaintexts[1]);
    sealer.addFile(sealingTestFile(u8("f2"), u8("c.pdf"), u8("application/pdf")), plaintexts[2]);

    ASSERT_EQ(sealer.fileCount(), 3);
    // Tries each of the nine pairs of box and label. Three pairs, where box and label have the
    // same position, may open; a box moved to another place in the share fails authentication.
    for (qsizetype box = 0; box < 3; ++box) {
        for (qsizetype label = 0; label < 3; ++label) {
            SCOPED_TRACE(testing::Message() << "box " << box << " label " << label);
            QByteArray opened;
            EXPECT_EQ(shareBoxOpensWith(key, sealer.sealedFiles()[box], externalShareFileLabel(label), &opened),
                box == label);
            if (box == label) {
                EXPECT_EQ(opened, plaintexts[box]);
            }
        }
        EXPECT_FALSE(shareBoxOpensWith(key, sealer.sealedFiles()[box], externalShareManifestLabel()));
        EXPECT_FALSE(
            shareBoxOpensWith(SymmetricKey::generate(), sealer.sealedFiles()[box], externalShareFileLabel(box)));
    }

    // The request is made after the files are added, since it describes what the sealer holds by
    // then. The grant secret is a separate random key, and the manifest still opens with the share
    // key.
    const AssetsAPI::CreateExternalShareRequest request =
        sealer.createRequest(u8("Notes"), SymmetricKey::generate(), sealingTestExpiry, true, {});
    ASSERT_EQ(request.files.size(), 3);
    const QJsonArray manifestFiles = openedShareManifest(key, request)[u8("files")].toArray();
    ASSERT_EQ(manifestFiles.size(), 3);
    const QStringList names{u8("a.txt"), u8("b.png"), u8("c.pdf")};
    const QStringList mimes{u8("text/plain"), u8("image/png"), u8("application/pdf")};
    for (qsizetype position = 0; position < 3; ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(request.files[position].sourceFileId, u8("f%1").arg(position));
        // A box is 28 bytes longer than its content: a 12-byte nonce in front and the 16-byte GCM
        // tag. The three files therefore give 33, 39 and 54 bytes.
        EXPECT_EQ(request.files[position].ciphertextSize, plaintexts[position].size() + 28);
        EXPECT_EQ(request.files[position].ciphertextSize, sealer.sealedFiles()[position].size());
        const QJsonObject entry = manifestFiles[position].toObject();
        EXPECT_EQ(entry[u8("name")].toString(), names[position]);
        EXPECT_EQ(entry[u8("mime")].toString(), mimes[position]);
        // The manifest gives the size of the content, 5 for the first file, while the request
        // entry gives the size of the sealed box, 33.
        EXPECT_EQ(entry[u8("size")].toInteger(), plaintexts[position].size());
    }
}

TEST(ExternalShareSealing, AnEmptyFileMakesATwentyEightByteBox)
{
    const SymmetricKey key = SymmetricKey::generate();
    ExternalShareSealer sealer(key);
    sealer.addFile(sealingTestFile(u8("empty"), u8("empty.txt"), u8("text/plain")), QByteArray());

    EXPECT_EQ(sealer.sealedFiles()[0].size(), 28);
    // Starts with text in it, so the empty result proves that the open wrote an empty plaintext
    // and did not merely leave the variable alone.
    QByteArray opened = QByteArrayLiteral("not yet");
    EXPECT_TRUE(shareBoxOpensWith(key, sealer.sealedFiles()[0], externalShareFileLabel(0), &opened));
    EXPECT_TRUE(opened.isEmpty());

    const AssetsAPI::CreateExternalShareRequest request =
        sealer.createRequest(u8("Empty"), SymmetricKey::generate(), sealingTestExpiry, true, {});
    const QJsonObject body = request.toJson();
    // The fallback of -1 tells a missing field from a real number. It matters most for the
    // manifest size below, where the right answer is 0, the value a missing field would give by
    // default.
    EXPECT_EQ(body[u8("files")][0][u8("ciphertext_size")].toInteger(-1), 28);
    EXPECT_EQ(openedShareManifest(key, request)[u8("files")][0][u8("size")].toInteger(-1), 0);
}

TEST(ExternalShareSealing, TheCreateBodyCarriesTheGrantSecretAndTheSealedManifest)
{
    const SymmetricKey key = SymmetricKey::generate();
    const SymmetricKey grantSecret = SymmetricKey::generate();
    const QByteArray listed = QByteArrayLiteral("listed bytes");
    ExternalShareSealer sealer(key);
    sealer.addFile(sealingTestFile(u8("with"), u8("w.md"), u8("text/markdown"), sha256Hex(listed)), listed);
    sealer.addFile(sealingTestFile(u8("without"), u8("wo.md"), u8("text/markdown")), listed);
    // Names two ids that were not added to the sealer. The list has to arrive whole and in this
    // order, while the files array holds just the two sealed ones.
    const QStringList reviewed{u8("with"), u8("without"), u8("unchosen"), u8("large")};

    const QJsonObject body =
        sealer.createRequest(u8("Title \"/\" é"), grantSecret, sealingTestExpiry, false, reviewed).toJson();

    EXPECT_EQ(body[u8("expires_at")].toString(), u8("2023-11-14T22:13:20Z"));
    EXPECT_EQ(body[u8("allow_download")], QJsonValue(false));
    const QString secretText = body[u8("grant_secret")].toString();
    EXPECT_EQ(secretText.size(), 43);
    EXPECT_EQ(QByteArray::fromBase64(secretText.toLatin1(), QByteArray::Base64UrlEncoding), grantSecret.rawBytes());
    EXPECT_EQ(secretText, base64URLText(grantSecret));
    // The decoder above skips padding, so its success does not show that there is none. The
    // characters are checked here as well: plus, slash and the equals sign belong to standard
    // base64 and have no place in this field.
    EXPECT_FALSE(secretText.contains(u'=') || secretText.contains(u'+') || secretText.contains(u'/'));

    const QJsonArray files = body[u8("files")].toArray();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0][u8("checksum")].toString(), sha256Hex(listed));
    // A file listed without a checksum leaves the key out altogether instead of sending null or an
    // empty string.
    EXPECT_FALSE(files[1].toObject().contains(u8("checksum")));
    EXPECT_EQ(body[u8("reviewed_file_ids")].toVariant().toStringList(), reviewed);

    // Standard base64 with padding, sealed under the manifest's own label.
    const QString manifestText = body[u8("encrypted_share_manifest")].toString();
    const std::optional<QByteArray> manifestBox = strictBase64(manifestText);
    ASSERT_TRUE(manifestBox);
    EXPECT_FALSE(shareBoxOpensWith(key, *manifestBox, externalShareFileLabel(0)));
    QByteArray manifestJson;
    ASSERT_TRUE(shareBoxOpensWith(key, *manifestBox, externalShareManifestLabel(), &manifestJson));
    const QJsonObject manifest = QJsonDocument::fromJson(manifestJson).object();
    EXPECT_EQ(manifest[u8("v")].toInteger(), 1);
    // The quotes, the slash and the accented letter need escaping or UTF-8 on the way through
    // JSON, so the title has to survive encoding, sealing and parsing unchanged.
    EXPECT_EQ(manifest[u8("title")].toString(), u8("Title \"/\" é"));
    EXPECT_EQ(manifest[u8("files")].toArray().size(), 2);
}

// A missing or empty checksum counts as nothing to compare and matches. A listed one is compared
// letter by letter, so even the right digest fails in upper case.
TEST(ExternalShareSealing, ChecksumsMatchExactlyInLowerCaseHex)
{
    const QByteArray bytes = QByteArrayLiteral("downloaded");
    const QString digest = sha256Hex(bytes);
    const struct
    {
        const char *name;
        std::optional<QString> checksum;
        bool matches;
    } cases[] = {
        {"no checksum", std::nullopt, true},
        {"empty checksum", QString(), true},
        {"the digest", digest, true},
        {"the digest in upper case", digest.toUpper(), false},
        {"another digest", sha256Hex(QByteArrayLiteral("other")), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(matchesListedChecksum(sealingTestFile(u8("f"), u8("f"), u8("text/plain"), c.checksum), bytes),
            c.matches);
    }
}

// Key, content and position are the same in both sealers, so only the nonce can make the boxes
// differ. Two sealers are used because a counter starting afresh in each would repeat itself.
// Under GCM a nonce used twice with one key gives away how the contents relate and allows forged
// tags.
TEST(ExternalShareSealing, EverySealTakesAFreshNonce)
{
    const SymmetricKey key = SymmetricKey::generate();
    ExternalShareSealer first(key);
    ExternalShareSealer second(key);
    const AssetFile file = sealingTestFile(u8("f"), u8("f.txt"), u8("text/plain"));
    first.addFile(file, QByteArrayLiteral("same"));
    second.addFile(file, QByteArrayLiteral("same"));
    // The nonce is the first 12 bytes of the box.
    EXPECT_NE(first.sealedFiles()[0].left(12), second.sealedFiles()[0].left(12));
    EXPECT_NE(first.sealedFiles()[0], second.sealedFiles()[0]);
}
