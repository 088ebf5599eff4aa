// Lists of strings in the keyed archive form: what is written reads back and
// reads in Python's plistlib (a second, independent reader of the format),
// archives in that form written elsewhere read, and archives holding other
// classes or hostile counts and references are refused.

#include "models/tasks/StringArrayTransformer.h"

#include "models/tasks/BinaryPropertyList.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

using namespace quorell;
using quorell::test::u8;

namespace {

// Runs a Python script with input on its standard input; its standard output,
// or nullopt (with the failure recorded) when it did not end well.
std::optional<QByteArray> runPython(const char *script, const QByteArray &input = {})
{
    // A missing interpreter gives nullopt without a recorded failure, so callers can skip. The
    // later nullopt paths call ADD_FAILURE first, and a test that has failed stays failed even if
    // its caller then skips.
    const QString python = QStandardPaths::findExecutable(u8("python3"));
    if (python.isEmpty())
        return std::nullopt;
    QProcess process;
    // The script travels as the argument of -c, which leaves standard input free for the binary
    // data.
    process.start(python, {u8("-c"), u8(script)});
    if (!process.waitForStarted(30000)) {
        ADD_FAILURE() << "python3 did not start";
        return std::nullopt;
    }
    process.write(input);
    // Closing the channel gives the script its end of input. Without it, sys.stdin.buffer.read()
    // would keep waiting and the run would end at the 60-second limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << process.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

// Returns "item 0" up to "item count-1". The texts all differ, so even an encoder that shares
// equal strings needs one object for each.
QStringList longStringList(int count)
{
    QStringList strings;
    for (int i = 0; i < count; ++i)
        strings.append(u8("item ") + QString::number(i));
    return strings;
}

// One object: a dictionary whose count claims more entries than any data holds.
QByteArray hugeCountPlist()
{
    // The marker 0xdf says a dictionary whose count follows, and 0x13 introduces that count as an
    // eight-byte integer. Two references per entry make 0x7ffffffffffffffe of them, which still
    // fits a signed 64-bit number, but adding any position above 1 overflows it.
    QByteArray bytes("bplist00");
    bytes.append(char(0xdf));
    bytes.append(char(0x13));
    bytes.append(QByteArray::fromHex("3fffffffffffffff"));
    // Header, marker and count take 8 + 1 + 1 + 8 bytes, so the offset table starts at 18. Its
    // single one-byte entry says that object 0 lies at 8, right after the header.
    const char offsetTable = char(bytes.size());
    bytes.append(char(8));
    // The 32-byte trailer starts here: six unused bytes, the width of an offset, the width of a
    // reference, then the object count, the root's index and the table's position as eight-byte
    // big-endian numbers. The last is written as seven zeros and one byte, which works while the
    // position is below 256.
    bytes.append(QByteArray(6, '\0'));
    bytes.append(char(1));
    bytes.append(char(1));
    bytes.append(QByteArray::fromHex("0000000000000001"));
    bytes.append(QByteArray::fromHex("0000000000000000"));
    bytes.append(QByteArray::fromHex("00000000000000"));
    bytes.append(offsetTable);
    return bytes;
}

} // namespace

TEST(StringArrayTransformer, NameAndAllowedClasses)
{
    EXPECT_EQ(StringArrayTransformer::name(), u8("StringArrayTransformer"));
    // QStringList compares in order, so swapping the two class names fails too.
    EXPECT_EQ(StringArrayTransformer::allowedTopLevelClasses(), (QStringList{u8("NSArray"), u8("NSString")}));
}

TEST(StringArrayTransformer, ListsReadBackInOrder)
{
    // The rows cover the empty list, duplicates, an empty string, and text inside and outside
    // ASCII. The emoji takes two UTF-16 units. The long string exceeds the 14 units that a marker
    // byte can count by itself, and 300 strings need indexes above 255.
    const QStringList cases[] = {
        {},
        {u8("one")},
        {u8("b"), u8("a"), u8("b"), u8("")},
        // "$null" is the archive's nil only by its place, never by its text.
        {u8("$null"), u8("NS.objects")},
        {u8("héllo"), u8("日本語"), u8("\xF0\x9F\x98\x80 grin"), u8("a string longer than fifteen characters")},
        // More objects than one-byte references reach.
        longStringList(300),
    };
    for (const QStringList &strings : cases) {
        const QByteArray archive = StringArrayTransformer::archive(strings);
        EXPECT_TRUE(archive.startsWith("bplist00"));
        // A refused archive comes back as nullopt, which equals no list, not even the empty one,
        // so the first row still tells "read nothing" from "refused".
        EXPECT_EQ(StringArrayTransformer::unarchive(archive), strings) << strings.join(u',').left(80).toStdString();
    }
}

TEST(StringArrayTransformer, PythonReadsWhatIsWritten)
{
    // One text occurs twice and one is empty. The 4 + 20 = 24 members also push the array's own
    // count past what its marker byte can hold.
    const QStringList strings =
        QStringList{u8("héllo"), u8("\xF0\x9F\x98\x80"), u8("héllo"), u8("")} + longStringList(20);
    // The script resolves references by hand: the root UID indexes $objects, and the root's $class
    // and NS.objects hold further UIDs into the same list. It therefore checks the layout without
    // using the project's reader.
    const auto output = runPython(R"(
import json, plistlib, sys
archive = plistlib.loads(sys.stdin.buffer.read(), fmt=plistlib.FMT_BINARY)
objects = archive["$objects"]
root = objects[archive["$top"]["root"].data]
print(json.dumps({
    "archiver": archive["$archiver"],
    "version": archive["$version"],
    "null": objects[0],
    "class": objects[root["$class"].data],
    "items": [objects[uid.data] for uid in root["NS.objects"]],
}))
)",
        StringArrayTransformer::archive(strings));
    if (!output)
        GTEST_SKIP() << "no python3";
    const QJsonObject read = QJsonDocument::fromJson(*output).object();
    EXPECT_EQ(read.value(u8("archiver")).toString(), u8("NSKeyedArchiver"));
    EXPECT_EQ(read.value(u8("version")).toInteger(), 100000);
    EXPECT_EQ(read.value(u8("null")).toString(), u8("$null"));
    // Member order doesn't matter in this comparison, but the order inside $classes does: the
    // class itself, then its ancestor.
    EXPECT_EQ(read.value(u8("class")).toObject(),
        QJsonDocument::fromJson(R"({"$classname":"NSArray","$classes":["NSArray","NSObject"]})").object());
    EXPECT_EQ(read.value(u8("items")).toArray(), QJsonArray::fromStringList(strings));
}

// In the script, array() takes indexes into $objects and cls is the index of the class entry.
// "plain" lists 2, 4, 2, which gives "a", "ü", "a". "mutable" names its classes NSMutableArray and
// NSMutableString, with NSArray and NSString further down their $classes, and boxes one string in
// an object. In "cycle" the array contains itself, and in "nil" its member is index 0.
TEST(StringArrayTransformer, ReadsOnlyArraysOfStringsWrittenElsewhere)
{
    // Archives in the keyed archiver's shape, written by Python's plistlib.
    const auto output = runPython(R"(
import json, plistlib
from plistlib import UID

def archive(objects, root=1, archiver="NSKeyedArchiver", version=100000):
    return plistlib.dumps({"$version": version, "$archiver": archiver, "$top": {"root": UID(root)},
                           "$objects": objects}, fmt=plistlib.FMT_BINARY).hex()

def klass(*names):
    return {"$classname": names[0], "$classes": list(names) + ["NSObject"]}

def array(*members, cls=3):
    return {"NS.objects": [UID(m) for m in members], "$class": UID(cls)}

ARRAY = klass("NSArray")
print(json.dumps({
    "plain": archive(["$null", array(2, 4, 2, cls=3), "a", ARRAY, "\u00fc"]),
    "mutable": archive(["$null", array(2, 3, cls=5), "plain", {"NS.string": "boxed", "$class": UID(4)},
                        klass("NSMutableString", "NSString"), klass("NSMutableArray", "NSArray")]),
    "dictionary": archive(["$null", {"NS.keys": [UID(2)], "NS.objects": [UID(2)], "$class": UID(3)}, "k",
                           klass("NSDictionary")]),
    "number": archive(["$null", array(2, 4), "a", ARRAY, 5]),
    "data": archive(["$null", array(2), b"bytes", ARRAY]),
    "nested": archive(["$null", array(4), "a", ARRAY, array(2)]),
    "cycle": archive(["$null", array(1, cls=2), ARRAY]),
    "nil": archive(["$null", array(0, cls=2), ARRAY]),
    "string root": archive(["$null", "alone"]),
    "other string class": archive(["$null", array(2), {"NS.string": "u", "$class": UID(4)}, ARRAY,
                                   klass("NSURL")]),
    "no class": archive(["$null", {"NS.objects": [UID(2)]}, "a"]),
    "member beyond": archive(["$null", array(9, cls=2), ARRAY]),
    "root beyond": archive(["$null", array(cls=2), ARRAY], root=7),
    "other archiver": archive(["$null", array(cls=2), ARRAY], archiver="NSArchiver"),
    "other version": archive(["$null", array(cls=2), ARRAY], version=99),
    "not an archive": plistlib.dumps(["a", "b"], fmt=plistlib.FMT_BINARY).hex(),
}))
)");
    if (!output)
        GTEST_SKIP() << "no python3";
    const QJsonObject archives = QJsonDocument::fromJson(*output).object();
    // With no archives the refusal loop below would run zero times and pass without testing
    // anything.
    ASSERT_FALSE(archives.isEmpty());
    // JSON can't carry raw bytes, so the script sends hex. An unknown name yields empty bytes,
    // which are refused, so a misspelt name fails the two positive checks.
    const auto bytes = [&](const char *name) {
        return QByteArray::fromHex(archives.value(u8(name)).toString().toLatin1());
    };

    EXPECT_EQ(StringArrayTransformer::unarchive(bytes("plain")), (QStringList{u8("a"), u8("ü"), u8("a")}));
    EXPECT_EQ(StringArrayTransformer::unarchive(bytes("mutable")), (QStringList{u8("plain"), u8("boxed")}));
    // Whatever isn't skipped here must be refused, so a readable archive added to the script also
    // needs its name in this condition and a check of its own above.
    for (auto it = archives.constBegin(); it != archives.constEnd(); ++it) {
        if (it.key() == u8("plain") || it.key() == u8("mutable"))
            continue;
        EXPECT_EQ(StringArrayTransformer::unarchive(QByteArray::fromHex(it.value().toString().toLatin1())),
            std::nullopt)
            << it.key().toStdString();
    }
}

TEST(StringArrayTransformer, DamagedBytesAreRefusedWithoutFault)
{
    const QByteArray archive = StringArrayTransformer::archive({u8("alpha"), u8("béta"), u8("alpha")});
    // The undamaged archive has to read first, otherwise the refusals below would prove nothing
    // about the damage.
    ASSERT_TRUE(StringArrayTransformer::unarchive(archive));

    EXPECT_EQ(StringArrayTransformer::unarchive(QByteArray()), std::nullopt);
    EXPECT_EQ(StringArrayTransformer::unarchive(hugeCountPlist()), std::nullopt);
    // Every shorter prefix loses the trailer or points past the data.
    for (qsizetype size = 0; size < archive.size(); ++size)
        EXPECT_EQ(StringArrayTransformer::unarchive(archive.first(size)), std::nullopt) << size;

    // Counts and offsets in the trailer beyond the data.
    const qsizetype trailer = archive.size() - 32;
    // Relative to the trailer these are the object count (8), the root's index (16) and the
    // table's position (24). The value is the largest signed 64-bit number, so adding to it
    // without a check would overflow.
    for (const qsizetype field : {trailer + 8, trailer + 16, trailer + 24}) {
        QByteArray damaged = archive;
        damaged.replace(field, 8, QByteArray::fromHex("7fffffffffffffff"));
        EXPECT_EQ(StringArrayTransformer::unarchive(damaged), std::nullopt) << field - trailer;
    }

    // Any one byte changed: refused or read, never a fault.
    for (qsizetype i = 0; i < archive.size(); ++i) {
        QByteArray damaged = archive;
        // Flipping all eight bits guarantees a different byte, and the fresh copy keeps the damage
        // to that one place.
        damaged[i] = char(damaged[i] ^ 0xff);
        (void)StringArrayTransformer::unarchive(damaged);
    }
}

TEST(BinaryPropertyList, OpenRefusesATableLargerThanTheData)
{
    QByteArray bytes = hugeCountPlist();
    EXPECT_TRUE(bplist::Reader::open(bytes));
    // The trailer and table are consistent, so opening succeeds. The false count only shows when
    // the object itself is read, and that read must fail.
    EXPECT_FALSE(bplist::Reader::open(bytes)->object(0));
    // The trailer's object count sits 24 bytes from the end. Nine one-byte entries from position
    // 18 would reach 27, while the trailer already begins at 19.
    bytes.replace(bytes.size() - 24, 8, QByteArray::fromHex("0000000000000009"));
    EXPECT_FALSE(bplist::Reader::open(bytes));
}
