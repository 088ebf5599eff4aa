/*
 * Exercises the sealed key file from export to import: what a good file reveals and returns, and
 * which refusal each bad one earns. The fixture seals a fresh key at a cheap cost, and tests alter
 * copies of that file at fixed byte offsets. Some helpers recompute the trailing checksum, so that
 * a changed file gets past the integrity check and meets the later ones. Refusals are compared by
 * kind, since each kind has its own message for the user.
 */
#include "services/encryption/KeyTransferFile.h"

#include "services/encryption/KeyTransferError.h"
#include "services/encryption/crypto/SHA256.h"
#include "services/encryption/crypto/SymmetricKey.h"

#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace quorell {
namespace {

using Kind = KeyTransferError::Kind;

// A cheap derivation, asked for explicitly: no export uses it.
constexpr ScryptCost quickCost{.logN = 10, .r = 8, .p = 1};
const QString transferUid = QStringLiteral("uid-1");
const QString transferPassphrase = QStringLiteral("correct horse battery");

// Returns nothing when the attempt succeeds, so success can be compared like any refusal. Other
// exceptions pass through and fail the test.
template <typename F>
std::optional<Kind> refusalOf(F attempt)
{
    try {
        attempt();
    } catch (const KeyTransferError &error) {
        return error.kind();
    }
    return std::nullopt;
}

// A file changed in its header and given a checksum that fits again, as
// only someone who meant to could.
QByteArray withHeaderByte(QByteArray file, qsizetype at, char value)
{
    file[at] = value;
    // The last 32 bytes are the SHA-256 of everything before them. The old digest must go before
    // hashing, and a change at an offset inside it would be lost.
    file.truncate(keytransfer::fileSize - 32);
    file.append(sha256(file));
    return file;
}

// The cost takes nine bytes: logN at 14, then r at 15 to 18 and p at 19 to 22, both big-endian.
QByteArray withCost(const QByteArray &file, int logN, std::uint32_t r, std::uint32_t p)
{
    QByteArray changed = withHeaderByte(file, 14, char(logN));
    qToBigEndian(r, changed.data() + 15);
    qToBigEndian(p, changed.data() + 19);
    // The checksum from withHeaderByte predates r and p, so it is replaced once more.
    changed.truncate(keytransfer::fileSize - 32);
    changed.append(sha256(changed));
    return changed;
}

class KeyTransferFileTest : public ::testing::Test
{
protected:
    const SymmetricKey key = SymmetricKey::generate();
    // Sealed from key, which must therefore be declared first.
    const QByteArray file = keytransfer::seal(key, transferUid, transferPassphrase, quickCost);
};

TEST_F(KeyTransferFileTest, ASealedKeyOpensWithItsPassphraseAndNamesItsAccountAndKey)
{
    EXPECT_EQ(file.size(), keytransfer::fileSize);
    EXPECT_TRUE(file.startsWith("QUORELL KEY\n"));
    EXPECT_FALSE(file.contains(key.rawBytes())) << "the key is never in the clear";

    // Reading the header takes no passphrase, so account and fingerprint can be checked before
    // anyone is asked for one.
    const keytransfer::Header header = keytransfer::readHeader(file);
    EXPECT_EQ(header.cost, quickCost);
    EXPECT_EQ(header.fingerprint, sha256Hex(key.rawBytes()));
    EXPECT_TRUE(keytransfer::belongsTo(header, transferUid));
    EXPECT_FALSE(keytransfer::belongsTo(header, QStringLiteral("uid-2")));
    EXPECT_TRUE(keytransfer::open(file, transferPassphrase) == key);

    // A fresh salt and nonce each time.
    const QByteArray again = keytransfer::seal(key, transferUid, transferPassphrase, quickCost);
    EXPECT_NE(again, file);
    // Compared on its own, because a new nonce alone would already make the files differ.
    EXPECT_NE(keytransfer::readHeader(again).salt, header.salt);
}

TEST_F(KeyTransferFileTest, APassphraseOpensWhicheverWayItsLettersWereTyped)
{
    // The same text in two Unicode spellings: U+00E7 against c plus U+0327, and likewise for the
    // accented e. Their bytes differ, so the key opens only if both are brought to one form before
    // derivation.
    const QString composed = QStringLiteral("Fran\u00e7oise \u00e9t\u00e9 2024");
    const QString decomposed = QStringLiteral("Franc\u0327oise e\u0301te\u0301 2024");
    const QByteArray sealed = keytransfer::seal(key, transferUid, composed, quickCost);
    EXPECT_TRUE(keytransfer::open(sealed, decomposed) == key);
}

TEST_F(KeyTransferFileTest, EveryDamagedStrangeOrForeignFileIsRefusedWithItsOwnReason)
{
    QByteArray flippedSalt = file;
    // XOR changes the byte whatever random value it holds; assigning a constant could leave it as
    // it was.
    flippedSalt[30] = char(flippedSalt[30] ^ 1);
    QByteArray flippedBox = file;
    flippedBox[150] = char(flippedBox[150] ^ 0x40);
    QByteArray flippedChecksum = file;
    flippedChecksum[keytransfer::fileSize - 1] = char(flippedChecksum[keytransfer::fileSize - 1] ^ 1);
    QByteArray newerVersion = file;
    // The checksum is left stale on purpose: the version must be judged first, or a newer format
    // would be reported as altered.
    newerVersion[12] = 2;

    // A file cut short counts as incomplete even within its magic, but an empty one is no key file
    // at all. An empty passphrase is merely wrong here, since the minimum length is a rule for
    // sealing, not for opening.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString passphrase;
        Kind refusal;
    } cases[] = {
        {"empty", QByteArray(), transferPassphrase, Kind::notAKeyFile},
        {"another file", QByteArrayLiteral("%PDF-1.7\n"), transferPassphrase, Kind::notAKeyFile},
        {"cut in the magic", file.first(5), transferPassphrase, Kind::incomplete},
        {"cut in the header", file.first(40), transferPassphrase, Kind::incomplete},
        {"one byte short", file.first(keytransfer::fileSize - 1), transferPassphrase, Kind::incomplete},
        {"one byte more", file + QByteArray(1, '\n'), transferPassphrase, Kind::altered},
        {"salt changed", flippedSalt, transferPassphrase, Kind::altered},
        {"box changed", flippedBox, transferPassphrase, Kind::altered},
        {"checksum changed", flippedChecksum, transferPassphrase, Kind::altered},
        {"a newer format", newerVersion, transferPassphrase, Kind::newerVersion},
        {"an unknown derivation", withHeaderByte(file, 13, 2), transferPassphrase, Kind::newerVersion},
        // A forger who fixes the checksum still cannot open it: the box refuses.
        {"account forged", withHeaderByte(file, 60, 'x'), transferPassphrase, Kind::wrongPassphrase},
        {"wrong passphrase", file, QStringLiteral("correct horse battery!"), Kind::wrongPassphrase},
        {"empty passphrase", file, QString(), Kind::wrongPassphrase},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusalOf([&] { keytransfer::open(c.bytes, c.passphrase); }), c.refusal);
        EXPECT_FALSE(KeyTransferError(c.refusal).message().isEmpty());
    }
}

TEST_F(KeyTransferFileTest, AFileCannotAskForUnboundedMemoryOrTime)
{
    EXPECT_TRUE(keytransfer::isAcceptedCost(keytransfer::standardCost));
    EXPECT_TRUE(keytransfer::isAcceptedCost(quickCost));
    // scrypt needs about 128 * N * r bytes, so logN 18 with r 8 asks for 256 MiB. The values of
    // 2^30 also catch 32-bit arithmetic: 1024 * 8 * 2^30 is 2^43, which wraps to 0 and would look
    // cheap. Zero r or p gives a zero product too, so upper bounds alone would let it through.
    const struct
    {
        const char *name;
        int logN;
        std::uint32_t r;
        std::uint32_t p;
    } costly[] = {
        {"a huge N", 40, 8, 1},
        {"N past the bound", 25, 1, 1},
        {"memory past 128 MiB", 18, 8, 1},
        {"work past four times the standard", 16, 8, 5},
        {"a huge block", 10, 1u << 30, 1},
        {"a huge parallelism", 10, 8, 1u << 30},
        {"no blocks", 10, 0, 1},
        {"no passes", 10, 8, 0},
        {"N of one", 0, 8, 1},
    };
    for (const auto &c : costly) {
        SCOPED_TRACE(c.name);
        // Refused before any derivation: a huge N would not finish.
        const QByteArray bytes = withCost(file, c.logN, c.r, c.p);
        // The checksum fits, so the refusal can come only from the cost.
        EXPECT_EQ(refusalOf([&] { keytransfer::readHeader(bytes); }), Kind::tooCostly);
        EXPECT_EQ(refusalOf([&] { keytransfer::open(bytes, transferPassphrase); }), Kind::tooCostly);
    }
}

TEST_F(KeyTransferFileTest, AnExportPassphraseHasTwelveCharactersAsAPersonCountsThem)
{
    // Eleven letters, each with a combining mark: 22 code units, 11 characters.
    const QString marked = QString(QStringLiteral("e\u0301")).repeated(11);
    // Counting code units would give 22 and let this passphrase through.
    EXPECT_EQ(refusalOf([&] { keytransfer::seal(key, transferUid, marked, quickCost); }), Kind::passphraseTooShort);
    EXPECT_EQ(refusalOf([&] { keytransfer::seal(key, transferUid, QStringLiteral("elevenchars"), quickCost); }),
        Kind::passphraseTooShort);
    // Exactly twelve with the space counted, so the limit itself is accepted.
    EXPECT_EQ(refusalOf([&] { keytransfer::seal(key, transferUid, QStringLiteral("twelve chars"), quickCost); }),
        std::nullopt);
    EXPECT_EQ(KeyTransferError(Kind::passphraseTooShort).message(),
        QStringLiteral("The passphrase needs at least 12 characters."));
}

} // namespace
} // namespace quorell
