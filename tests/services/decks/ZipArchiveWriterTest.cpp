/*
 * Pins down the ZIP bytes that ZipArchiveWriter::archive() returns, from an archive without
 * entries up to the longest name and the highest entry count it accepts. Small archives are
 * compared as hex or walked field by field with two little-endian readers, which take offsets from
 * the start of the whole archive. One test hands a file to unzip, so the format is also judged by
 * a reader independent of the writer. archive() returns an optional, and every test that reads the
 * bytes first asserts that there are some.
 */
#include "services/decks/ZipArchiveWriter.h"

#include "services/decks/CRC32.h"
#include "tests/services/decks/DeckExportTools.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Reads two bytes, low byte first, as ZIP stores its numbers. The range is not checked, so at + 2
// must not pass the end of bytes.
quint16 zipTest16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 zipTest32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

TEST(ZipArchiveWriter, NoEntriesGiveOnlyTheEndRecord)
{
    const std::optional<QByteArray> zip = ZipArchiveWriter::archive({});
    ASSERT_TRUE(zip);
    // The end record is 22 bytes: a 4-byte signature, then 18 zero bytes (36 hex digits) for the
    // counts, directory size, offset and comment length.
    EXPECT_EQ(zip->toHex(), QByteArrayLiteral("504b0506") + QByteArray(36, '0'));
}

TEST(ZipArchiveWriter, OneEntryIsLaidOutByteForByte)
{
    // The expected bytes also fix the method as 0 (stored, so both sizes are 3) and the time stamp
    // as 00002100, midnight on 1 January 1980 in DOS form. A stamp taken from the clock would
    // change the output on every run.
    const std::optional<QByteArray> zip =
        ZipArchiveWriter::archive({{QStringLiteral("a.txt"), QByteArrayLiteral("abc")}});
    ASSERT_TRUE(zip);
    // Local header (30) + name (5) + data (3); central header (46) + name;
    // end record with 1 entry, directory size 51 at offset 38. CRC-32 of
    // "abc" is 352441C2.
    EXPECT_EQ(zip->toHex(),
        QByteArrayLiteral("504b030414000000000000002100c2412435030000000300000005000000612e"
                          "747874616263504b0102140014000000000000002100c2412435030000000300"
                          "0000050000000000000000000000000000000000612e747874504b0506000000"
                          "000100010033000000260000000000"));
    EXPECT_EQ(zip->size(), 111);
}

TEST(ZipArchiveWriter, EntriesKeepTheirOrderNamesTheirBytesAndEmptyOnesTheirHeaders)
{
    // 13 characters but 19 bytes in UTF-8, so a name length counted in characters would fail
    // below.
    const QString accented = QStringLiteral("r\u00E9sum\u00E9/\u65E5\u672C.txt");
    const QList<ZipArchiveWriter::Entry> entries{
        {QStringLiteral("z-last-by-name.xml"), QByteArrayLiteral("<z/>")},
        {QStringLiteral("empty"), QByteArray()},
        {accented, QByteArrayLiteral("caf\xC3\xA9")},
    };
    const std::optional<QByteArray> zip = ZipArchiveWriter::archive(entries);
    ASSERT_TRUE(zip);

    // Walk the local headers, then the central directory, in input order.
    qsizetype at = 0;
    // Start of each local header, which the central directory must repeat: 0, then 52 (30 + 18 +
    // 4), then 87 (52 + 30 + 5 + 0).
    QList<quint32> localOffsets;
    for (const auto &entry : entries) {
        const QByteArray name = entry.path.toUtf8();
        localOffsets.append(quint32(at));
        // A wrong signature ends the test, because every later offset builds on this one and would
        // read unrelated bytes.
        ASSERT_EQ(zipTest32(*zip, at), 0x04034b50u);
        EXPECT_EQ(zipTest16(*zip, at + 6), 0) << "no language-encoding flag";
        EXPECT_EQ(zipTest32(*zip, at + 14), CRC32::checksum(entry.bytes));
        EXPECT_EQ(zipTest32(*zip, at + 18), quint32(entry.bytes.size()));
        EXPECT_EQ(zipTest32(*zip, at + 22), quint32(entry.bytes.size()));
        EXPECT_EQ(zipTest16(*zip, at + 26), name.size()) << "the name length counts bytes";
        EXPECT_EQ(zip->mid(at + 30, name.size()), name);
        EXPECT_EQ(zip->mid(at + 30 + name.size(), entry.bytes.size()), entry.bytes);
        at += 30 + name.size() + entry.bytes.size();
    }
    // 141 here (87 + 30 + 19 + 5). The directory takes 180 bytes, three 46-byte headers and 42
    // bytes of names, so the end record starts at 321 and the archive is 343 bytes long.
    const qsizetype directory = at;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArray name = entries.at(i).path.toUtf8();
        ASSERT_EQ(zipTest32(*zip, at), 0x02014b50u);
        EXPECT_EQ(zipTest32(*zip, at + 42), localOffsets.at(i));
        EXPECT_EQ(zip->mid(at + 46, name.size()), name);
        at += 46 + name.size();
    }
    ASSERT_EQ(zipTest32(*zip, at), 0x06054b50u);
    EXPECT_EQ(zipTest16(*zip, at + 8), 3);
    EXPECT_EQ(zipTest16(*zip, at + 10), 3);
    EXPECT_EQ(zipTest32(*zip, at + 12), quint32(at - directory));
    EXPECT_EQ(zipTest32(*zip, at + 16), quint32(directory));
    EXPECT_EQ(zip->size(), at + 22);
    EXPECT_EQ(zipTest32(*zip, localOffsets.at(1) + 14), 0u) << "an empty entry's CRC is 0";
}

TEST(ZipArchiveWriter, AnArchiveUnzipTestsClean)
{
    QUORELL_SKIP_WITHOUT_DECK_TOOL("unzip", "unzip");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The 300,000 bytes of the last entry need more than 16 bits in the size fields.
    const std::optional<QByteArray> zip = ZipArchiveWriter::archive({
        {QStringLiteral("docs/readme.txt"), QByteArrayLiteral("hello\n")},
        {QStringLiteral("empty.bin"), QByteArray()},
        {QStringLiteral("big.bin"), QByteArray(300'000, '\x7F')},
    });
    ASSERT_TRUE(zip);
    const QString path = folder.filePath(QStringLiteral("test.zip"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*zip);
    // Closing flushes the buffered bytes; before that unzip could find a short file.
    file.close();
    const std::optional<test::DeckToolRun> checked =
        test::runDeckTool(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->exitCode, 0) << checked->output.toStdString();
    EXPECT_TRUE(checked->output.contains("No errors detected")) << checked->output.toStdString();
    // This mode prints bare names, one per line, so the output also shows the order of the
    // entries.
    const std::optional<test::DeckToolRun> listed =
        test::runDeckTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path});
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->output, QByteArrayLiteral("docs/readme.txt\nempty.bin\nbig.bin\n"));
}

TEST(ZipArchiveWriter, ListsBeyondTheFormatsLimitsGiveNothing)
{
    // The format keeps a name's length in 16 bits. Each n is one byte in UTF-8, so 65,536 is one
    // too many and 65,535 just fits.
    EXPECT_FALSE(ZipArchiveWriter::archive({{QString(65'536, u'n'), QByteArray()}}));
    EXPECT_TRUE(ZipArchiveWriter::archive({{QString(65'535, u'n'), QByteArray()}}));
    QList<ZipArchiveWriter::Entry> many(65'536, ZipArchiveWriter::Entry{QStringLiteral("e"), QByteArray()});
    EXPECT_FALSE(ZipArchiveWriter::archive(many));
    many.removeLast();
    const std::optional<QByteArray> most = ZipArchiveWriter::archive(many);
    ASSERT_TRUE(most);
    // The total entry count sits 10 bytes into the 22-byte end record, hence 12 bytes before the
    // end.
    EXPECT_EQ(zipTest16(*most, most->size() - 12), 65'535);
}
