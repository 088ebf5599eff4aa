/*
 * Checks how an asset's file is opened under its source scheme and sealed again for its copy.
 * contentAAD and wrapAAD build the records that tie sealed bytes to a wyrle, a key version and a
 * file or member. openSource uses them to open the fixtures: scheme 1 tries the plan's bindings
 * under the account key, scheme 3 first unwraps a content key. reencrypt opens the source in the
 * same way, compares the checksum and seals for the target. transferOutcome turns a result or a
 * failure into text, so the tables of failures can compare plain strings.
 */
#include "services/encryption/AssetTransferCrypto.h"

#include "services/encryption/crypto/AESGCM.h"
#include "services/encryption/crypto/CryptoError.h"
#include "services/encryption/crypto/SymmetricKey.h"

#include <gtest/gtest.h>

#include <QtCore/QList>

#include <functional>

namespace quorell {
namespace {

namespace transfer = AssetTransferCrypto;
using File = AssetsAPI::AssetTransfer::File;
using Crypto = AssetsAPI::AssetTransfer::Crypto;

// Sealed elsewhere (an independent AES-GCM and JSON writer) with the account
// key 00 01 .. 1f and the wyrle content key 64 65 .. 83.
const QByteArray transferPlaintext = QByteArrayLiteral("quarterly plan v2\n");
// Lower case matters: reencrypt takes the same digits in upper case for a mismatch.
const QString transferChecksum = QStringLiteral("d1060954ff888dac9b1f99e3fc21007c0e398e8f461aec00e1409a6d87ae58aa");
// Scheme 1, bound to "wyrle-b" and "file-src".
const QByteArray sealedForWyrleB =
    QByteArray::fromHex("0102030405060708090a0b0c749f3ba798f182ea3582132b717dca5e704961abecff25004063eaff25a60cff7295");
// Scheme 3 under the content key of "wyrle-a" version 7, for "file-src".
const QByteArray sealedWithContentKey =
    QByteArray::fromHex("292a2b2c2d2e2f30313233342b0fc0559be9d7bef60e6c7e53e1158c49833e91d5290bf6c990af35c076ee0165d0");
// The content key wrapped for "member-1" of "wyrle-a" at version 7.
const QString wrappedContentKey =
    QStringLiteral("FRYXGBkaGxwdHh8gXwzXD888CDudheZmc/STfpOx4ZnhIjr9W54wkf44CJqPcMQIW9RcByU/3hM9D9rT");

// Gives 32 bytes that count up from first, so byteRun(100) runs from 100 (0x64) to 131 (0x83). The
// loop sets each byte, which is why the array may start out uninitialized.
QByteArray byteRun(int first)
{
    QByteArray bytes(32, Qt::Uninitialized);
    for (int i = 0; i < 32; ++i)
        bytes[i] = char(first + i);
    return bytes;
}

// Read without a check, which holds because byteRun gives the 32 bytes a key needs. These must
// stay the keys the fixtures were sealed with, or none of them opens.
const SymmetricKey transferAccountKey = *SymmetricKey::fromRawBytes(byteRun(0));
const SymmetricKey transferContentKey = *SymmetricKey::fromRawBytes(byteRun(100));

// encV picks the scheme and may be left empty to test a file without one. The key version is
// needed by scheme 3 and left out for scheme 1. Size and checksum are those of the plaintext, not
// of the sealed bytes.
File sourceFile(std::optional<qint64> encV, std::optional<qint64> keyVersion = std::nullopt)
{
    return File{.sourceFileId = QStringLiteral("file-src"),
        .targetFileId = QStringLiteral("file-dst"),
        .fileName = QStringLiteral("plan.txt"),
        .sizeBytes = transferPlaintext.size(),
        .checksum = transferChecksum,
        .sourceEncV = encV,
        .sourceKeyVersion = keyVersion};
}

// A plan that works for both source schemes. "wyrle-a" comes first in the bindings although the
// scheme 1 fixture is bound to "wyrle-b", so opening it has to get past one failure. Source key
// and target share one wrapped key, so what is sealed for the target opens with
// transferContentKey. Tests change a fresh copy.
Crypto transferPlan()
{
    return Crypto{.memberUserId = QStringLiteral("member-1"),
        .sourceBindings = {QStringLiteral("wyrle-a"), QStringLiteral("wyrle-b")},
        .sourceKeys = {{.wyrleId = QStringLiteral("wyrle-a"), .keyVersion = 7, .wrappedWck = wrappedContentKey}},
        .target = {.encV = 3, .wyrleId = QStringLiteral("wyrle-a"), .keyVersion = 7, .wrappedWck = wrappedContentKey}};
}

// "bytes" when fn gives any, else the failure's case.
QString transferOutcome(const std::function<QByteArray()> &fn)
{
    try {
        // The bytes themselves are dropped; what counts here is that nothing was thrown.
        fn();
        return QStringLiteral("bytes");
    } catch (const transfer::Failure &failure) {
        // Has no default, so a kind not named here falls through to "unknown failure" at the end.
        switch (failure.kind()) {
        case transfer::FailureKind::unusablePlan:
            return QStringLiteral("unusablePlan");
        case transfer::FailureKind::cannotOpen:
            return QStringLiteral("cannotOpen");
        case transfer::FailureKind::checksumMismatch:
            return QStringLiteral("checksumMismatch");
        }
    } catch (const CryptoError &error) {
        // Kept apart from the transfer's own failures, because an error while unwrapping a key
        // reaches the caller as a CryptoError. The prefix shows in a row's outcome which of the
        // two it was.
        switch (error.kind()) {
        case CryptoError::Kind::incorrectParameterSize:
            return QStringLiteral("CryptoError.incorrectParameterSize");
        case CryptoError::Kind::authenticationFailure:
            return QStringLiteral("CryptoError.authenticationFailure");
        case CryptoError::Kind::underlyingFailure:
            return QStringLiteral("CryptoError.underlyingFailure");
        }
    }
    return QStringLiteral("unknown failure");
}

// The records are authenticated along with the sealed bytes and must be the same to the byte when
// opening. A blank, another order of the fields or another spelling of a number would keep files
// sealed before from opening.
TEST(AssetTransferCrypto, recordsAreCompactJSONInTheGivenOrder)
{
    EXPECT_EQ(transfer::contentAAD(QStringLiteral("wyrle-a"), 7, QStringLiteral("file-src")),
        QByteArrayLiteral(R"({"wyrle_id":"wyrle-a","key_version":7,"purpose":"cck_content_v1",)"
                          R"("resource_id":"file-src","resource_type":"asset_file"})"));
    EXPECT_EQ(transfer::wrapAAD(QStringLiteral("wyrle-a"), QStringLiteral("member-1"), -2),
        QByteArrayLiteral(R"({"wyrle_id":"wyrle-a","key_version":-2,"member_user_id":"member-1",)"
                          R"("purpose":"cck_wrap_v1"})"));
    // UTF-8 as it stands; DEL and the blank need no escaping.
    EXPECT_EQ(transfer::contentAAD(QStringLiteral("wyrlé ✓\x7f/"), -3, QStringLiteral("r")),
        QByteArray("{\"wyrle_id\":\"wyrl\xc3\xa9 \xe2\x9c\x93\x7f/\",\"key_version\":-3,"
                   "\"purpose\":\"cck_content_v1\",\"resource_id\":\"r\",\"resource_type\":\"asset_file\"}"));
    // The largest 64-bit number has to come out digit for digit; passing it through a double would
    // round it, as doubles are exact only up to 2^53. Empty ids are allowed.
    EXPECT_EQ(transfer::wrapAAD(QString(), QString(), 9223372036854775807),
        QByteArrayLiteral(R"({"wyrle_id":"","key_version":9223372036854775807,"member_user_id":"",)"
                          R"("purpose":"cck_wrap_v1"})"));
}

// Covers quotes and backslashes, control characters up to 0x1f, and either half of a surrogate
// pair on its own, which has no UTF-8 form. The last check cuts 6 bytes at offset 12, just after
// {"wyrle_id": with its 12 characters: two quotes and the 4 bytes of the emoji.
TEST(AssetTransferCrypto, idsThatWouldNeedEscapingAreRefused)
{
    // Unescaped, `a","key_version":1` could pose as another binding's bytes.
    const QList<QString> refused = {QStringLiteral("wyrle\"a"), QStringLiteral("wyrle\\a"), QStringLiteral("line\n"),
        QString(QChar(0)), QString(QChar(0x1f)), QString(QChar(0xd800)), QString(QChar(0xdc00)) + u'x'};
    for (const QString &id : refused) {
        // Shown as hex, since a line break or a NUL would garble the message.
        SCOPED_TRACE(id.toUtf8().toHex().constData());
        // Both records are tried with the id in both of their places, so a check left out for one
        // field shows up.
        EXPECT_EQ(transferOutcome([&] { return transfer::contentAAD(id, 1, QStringLiteral("r")); }),
            QStringLiteral("unusablePlan"));
        EXPECT_EQ(transferOutcome([&] { return transfer::contentAAD(QStringLiteral("w"), 1, id); }),
            QStringLiteral("unusablePlan"));
        EXPECT_EQ(transferOutcome([&] { return transfer::wrapAAD(id, QStringLiteral("m"), 1); }),
            QStringLiteral("unusablePlan"));
        EXPECT_EQ(transferOutcome([&] { return transfer::wrapAAD(QStringLiteral("w"), id, 1); }),
            QStringLiteral("unusablePlan"));
    }
    // A surrogate pair is whole text.
    EXPECT_EQ(transfer::contentAAD(QStringLiteral("😀"), 1, QStringLiteral("r")).mid(12, 6),
        QByteArray("\"\xf0\x9f\x98\x80\""));
}

TEST(AssetTransferCrypto, sealedFixturesOpenByteForByte)
{
    // Scheme 1: the first binding fails quietly, the second opens.
    EXPECT_EQ(transfer::openSource(sourceFile(1), sealedForWyrleB, transferPlan(), transferAccountKey),
        transferPlaintext);

    // Scheme 3: the first entry of the file's key version, whatever its wyrle.
    Crypto plan = transferPlan();
    // Put in front so that taking the first entry without looking at its version would fail:
    // "AAAA" is valid base64 but far too short to hold a wrapped key. The file asks for version 7,
    // so the entry of version 6 is passed over.
    plan.sourceKeys.prepend(
        {.wyrleId = QStringLiteral("wyrle-z"), .keyVersion = 6, .wrappedWck = QStringLiteral("AAAA")});
    EXPECT_EQ(transfer::openSource(sourceFile(3, 7), sealedWithContentKey, plan, transferAccountKey),
        transferPlaintext);
}

TEST(AssetTransferCrypto, reencryptSealsForTheTargetFileUnderTheTargetKey)
{
    // What a reader of the copy would build: the target's wyrle and key version with the target
    // file's id.
    const QByteArray targetAAD = transfer::contentAAD(QStringLiteral("wyrle-a"), 7, QStringLiteral("file-dst"));

    // Goes from scheme 1 to scheme 3: opened under the account key, sealed under the content key
    // unwrapped from the target.
    const QByteArray first = transfer::reencrypt(sourceFile(1), sealedForWyrleB, transferPlan(), transferAccountKey);
    const QByteArray second = transfer::reencrypt(sourceFile(1), sealedForWyrleB, transferPlan(), transferAccountKey);
    EXPECT_NE(first, second); // a fresh nonce each time
    EXPECT_EQ(aesgcm::open(transferContentKey, first, targetAAD), transferPlaintext);
    EXPECT_EQ(aesgcm::open(transferContentKey, second, targetAAD), transferPlaintext);
    // Bound to the target file, not the source.
    EXPECT_THROW(aesgcm::open(transferContentKey, first,
                     transfer::contentAAD(QStringLiteral("wyrle-a"), 7, QStringLiteral("file-src"))),
        CryptoError);

    // The other way round, from scheme 3 to scheme 1. The target has no wrapped key because scheme
    // 1 seals under the account key itself, yet its key version still goes into the record.
    Crypto toAccountKey = transferPlan();
    toAccountKey.target = {.encV = 1, .wyrleId = QStringLiteral("wyrle-c"), .keyVersion = 1};
    const QByteArray sealed =
        transfer::reencrypt(sourceFile(3, 7), sealedWithContentKey, toAccountKey, transferAccountKey);
    EXPECT_EQ(aesgcm::open(transferAccountKey, sealed,
                  transfer::contentAAD(QStringLiteral("wyrle-c"), 1, QStringLiteral("file-dst"))),
        transferPlaintext);
}

TEST(AssetTransferCrypto, openSourceFailures)
{
    // Sealed under the right key and record, so it unwraps without error. Its 16 bytes are the one
    // thing wrong with it, which makes the plan unusable instead of raising a CryptoError.
    const QByteArray shortKey = aesgcm::seal(transferAccountKey, QByteArray(16, 'k'),
        transfer::wrapAAD(QStringLiteral("wyrle-a"), QStringLiteral("member-1"), 7));
    // This helper and the ones after it change one field of an otherwise good plan or file, so a
    // row's outcome can be put down to that field.
    const auto withWrapped = [](QString wrapped) {
        Crypto plan = transferPlan();
        // Changes the source's key and leaves the target's as it is, so a failure in reencrypt
        // comes from opening the source.
        plan.sourceKeys[0].wrappedWck = std::move(wrapped);
        return plan;
    };
    const auto withMember = [](QString member) {
        Crypto plan = transferPlan();
        plan.memberUserId = std::move(member);
        return plan;
    };
    const auto withBindings = [](QStringList bindings) {
        Crypto plan = transferPlan();
        plan.sourceBindings = std::move(bindings);
        return plan;
    };
    const auto withSourceFileId = [](QString id) {
        // Scheme 1, where a bad binding id is skipped. A bad file id goes into the record of each
        // binding, so it makes the plan unusable.
        File file = sourceFile(1);
        file.sourceFileId = std::move(id);
        return file;
    };
    QByteArray tampered = sealedWithContentKey;
    // Flips one bit in the encrypted text, behind the 12 bytes of the nonce. AES-GCM then refuses
    // the whole message instead of giving back text with one wrong byte.
    tampered[20] = char(tampered[20] ^ 1);

    // One case for openSource, with the outcome in the words of transferOutcome. The name appears
    // in the message when the row fails.
    struct Row
    {
        const char *name;
        File file;
        QByteArray ciphertext;
        Crypto plan;
        QString outcome;
    };
    // The outcome depends on how far opening gets. A scheme, key entry or base64 text that can't
    // be used gives unusablePlan; a wrapped key that won't open gives a CryptoError; content that
    // won't open gives cannotOpen. Base64 is read strictly, where Qt's default decoding would skip
    // a line break. The short source has 27 bytes, one fewer than a 12-byte nonce and a 16-byte
    // tag take up.
    const QList<Row> rows = {
        {"no scheme", sourceFile(std::nullopt), sealedForWyrleB, transferPlan(), QStringLiteral("unusablePlan")},
        {"unknown scheme", sourceFile(2, 7), sealedWithContentKey, transferPlan(), QStringLiteral("unusablePlan")},
        {"scheme 3 without key version", sourceFile(3), sealedWithContentKey, transferPlan(),
            QStringLiteral("unusablePlan")},
        {"no entry of the key version", sourceFile(3, 8), sealedWithContentKey, transferPlan(),
            QStringLiteral("unusablePlan")},
        {"wrapped key not base64", sourceFile(3, 7), sealedWithContentKey, withWrapped(QStringLiteral("not base64!")),
            QStringLiteral("unusablePlan")},
        {"wrapped key without padding", sourceFile(3, 7), sealedWithContentKey,
            withWrapped(wrappedContentKey.chopped(1) + QStringLiteral("A==")), QStringLiteral("unusablePlan")},
        {"wrapped key with a line break", sourceFile(3, 7), sealedWithContentKey,
            withWrapped(wrappedContentKey.left(40) + u'\n' + wrappedContentKey.mid(40)),
            QStringLiteral("unusablePlan")},
        {"wrapped key with padding inside", sourceFile(3, 7), sealedWithContentKey,
            withWrapped(QStringLiteral("AA==") + wrappedContentKey), QStringLiteral("unusablePlan")},
        {"wrapped key of 16 bytes", sourceFile(3, 7), sealedWithContentKey,
            withWrapped(QString::fromLatin1(shortKey.toBase64())), QStringLiteral("unusablePlan")},
        {"wrapped key too short to open", sourceFile(3, 7), sealedWithContentKey,
            withWrapped(QStringLiteral("AAAAAAAA")), QStringLiteral("CryptoError.incorrectParameterSize")},
        {"wrapped for another member", sourceFile(3, 7), sealedWithContentKey, withMember(QStringLiteral("member-2")),
            QStringLiteral("CryptoError.authenticationFailure")},
        {"member id needing escapes", sourceFile(3, 7), sealedWithContentKey, withMember(QStringLiteral("m\"")),
            QStringLiteral("unusablePlan")},
        {"altered source", sourceFile(3, 7), tampered, transferPlan(), QStringLiteral("cannotOpen")},
        {"source too short", sourceFile(3, 7), QByteArray(27, 'x'), transferPlan(), QStringLiteral("cannotOpen")},
        {"scheme 1 without bindings", sourceFile(1), sealedForWyrleB, withBindings({}), QStringLiteral("cannotOpen")},
        {"scheme 1, no binding opens", sourceFile(1), sealedForWyrleB, withBindings({QStringLiteral("wyrle-a")}),
            QStringLiteral("cannotOpen")},
        // A refused binding id is one binding that fails, not the plan.
        {"scheme 1, a binding needing escapes before the one that opens", sourceFile(1), sealedForWyrleB,
            withBindings({QStringLiteral("wyrle\"b"), QStringLiteral("wyrle-b")}), QStringLiteral("bytes")},
        {"scheme 1, every binding needing escapes", sourceFile(1), sealedForWyrleB,
            withBindings({QStringLiteral("wyrle\"b"), QStringLiteral("wyrle\\b")}), QStringLiteral("cannotOpen")},
        {"scheme 1, a file id needing escapes", withSourceFileId(QStringLiteral("file\"src")), sealedForWyrleB,
            transferPlan(), QStringLiteral("unusablePlan")},
    };
    // Runs both functions on the same row. The one row that ends in "bytes" shows that a refused
    // binding stops neither of them.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(transferOutcome(
                      [&] { return transfer::openSource(row.file, row.ciphertext, row.plan, transferAccountKey); }),
            row.outcome);
        // reencrypt passes them on unchanged.
        EXPECT_EQ(transferOutcome(
                      [&] { return transfer::reencrypt(row.file, row.ciphertext, row.plan, transferAccountKey); }),
            row.outcome);
    }
}

TEST(AssetTransferCrypto, reencryptFailures)
{
    // The same digest with other letters, so the file opens and the comparison of the text is what
    // fails.
    File upperCase = sourceFile(1);
    upperCase.checksum = transferChecksum.toUpper();
    // Replaces the whole target, so a field a row leaves out is unset and does not keep the value
    // of transferPlan().
    const auto withTarget = [](Crypto::Target target) {
        Crypto plan = transferPlan();
        plan.target = std::move(target);
        return plan;
    };
    // Has no ciphertext: the rows share the scheme 1 fixture, which opens, so what fails is the
    // checksum or the target.
    struct Row
    {
        const char *name;
        File file;
        Crypto plan;
        QString outcome;
    };
    // The row for another version keeps a key wrapped at version 7 but names version 8. The record
    // built for unwrapping then differs from the sealed one, and authentication fails. For scheme
    // 1 a target wyrle that needs escapes is an unusable plan, as there is no second binding to
    // try.
    const QList<Row> rows = {
        {"checksum in upper case", upperCase, transferPlan(), QStringLiteral("checksumMismatch")},
        {"target scheme 3 without its key", sourceFile(1),
            withTarget({.encV = 3, .wyrleId = QStringLiteral("wyrle-a"), .keyVersion = 7}),
            QStringLiteral("unusablePlan")},
        {"target key not base64", sourceFile(1),
            withTarget(
                {.encV = 3, .wyrleId = QStringLiteral("wyrle-a"), .keyVersion = 7, .wrappedWck = QStringLiteral("A")}),
            QStringLiteral("unusablePlan")},
        {"target key wrapped for another version", sourceFile(1),
            withTarget(
                {.encV = 3, .wyrleId = QStringLiteral("wyrle-a"), .keyVersion = 8, .wrappedWck = wrappedContentKey}),
            QStringLiteral("CryptoError.authenticationFailure")},
        {"unknown target scheme", sourceFile(1),
            withTarget(
                {.encV = 2, .wyrleId = QStringLiteral("wyrle-a"), .keyVersion = 7, .wrappedWck = wrappedContentKey}),
            QStringLiteral("unusablePlan")},
        {"target wyrle needing escapes", sourceFile(1),
            withTarget({.encV = 1, .wyrleId = QStringLiteral("wyrle\\a"), .keyVersion = 1}),
            QStringLiteral("unusablePlan")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(transferOutcome(
                      [&] { return transfer::reencrypt(row.file, sealedForWyrleB, row.plan, transferAccountKey); }),
            row.outcome);
    }
}

// Equality goes by the kind and not by the wording. cannotOpen and unusablePlan show the same
// message but are not equal, so code that tells them apart has to look at the kind.
TEST(AssetTransferCrypto, failuresCompareByCaseAndWordTheCopyScreen)
{
    using Kind = transfer::FailureKind;
    EXPECT_EQ(transfer::Failure(Kind::cannotOpen), transfer::Failure(Kind::cannotOpen));
    EXPECT_FALSE(transfer::Failure(Kind::cannotOpen) == transfer::Failure(Kind::unusablePlan));
    EXPECT_EQ(transfer::Failure(Kind::checksumMismatch).message(),
        QStringLiteral("A file didn't match the version Quorell lists. Refresh the asset and try again."));
    EXPECT_EQ(transfer::Failure(Kind::unusablePlan).message(),
        QStringLiteral("This device can't open the asset's files, so it can't copy them."));
    EXPECT_EQ(transfer::Failure(Kind::cannotOpen).message(), transfer::Failure(Kind::unusablePlan).message());
}

} // namespace
} // namespace quorell
