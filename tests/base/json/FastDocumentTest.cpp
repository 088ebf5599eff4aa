// The fast backend against Qt's: the same values and the same errors, on the
// texts where the two parsers disagree and on every fuzz seed.

#include "base/json/BackendDifference.h"
#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "base/json/KeptParser.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <cstring>

using namespace quorell;

namespace {

QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

} // namespace

// fast: whether the fast parser keeps the text (else Qt parses it).
TEST(FastDocument, ReadsAndRefusesEveryTextAsQtDoes)
{
    struct Case
    {
        QByteArray text;
        bool fast;
    };
    const Case cases[] = {
        // Integers beyond 2^53, beyond 64 bits, and just below the signed range.
        {"[9007199254740993,-9223372036854775808,9223372036854775807]", true},
        {"[9223372036854775808,18446744073709551615]", true},
        {"18446744073709551616", false},
        {"123456789012345678901234567890", false},
        {"[-9223372036854775809,-9223372036854776833]", false},
        // Fractions and exponents, whole or not; -0 and -0.0 read as 0.
        {"[1.0,1e3,1E2,2.5,-2.5e300,9007199254740993.0,1e19,5e-324]", true},
        {"[-0]", true},
        {"[-0.0]", false},
        {"[1e-400]", false},
        {"-1e-400", false},
        {"1e400", false},
        {"1.", false},
        // Duplicate keys: Qt keeps the last.
        {R"({"a":1,"b":2,"a":"x"})", true},
        {R"({"a":{"c":1},"a":{"c":[1,2]}})", true},
        // Escapes: paired surrogates, lone ones, NUL.
        {R"(["\ud83d\ude00","\u0000\u00e9"])", true},
        {R"("\ud800")", false},
        {R"("\udc00x")", false},
        {R"("\ud800\u0041")", false},
        // Raw bytes in strings: control characters, invalid UTF-8, noncharacters.
        {"\"\x01\"", false},
        {"\"\x7f\"", true},
        {"\"\xff\"", false},
        {"\"\xc0\x80\"", false},
        {"\"\xed\xa0\x80\"", false},
        {"\"\xef\xbf\xbf\xf4\x8f\xbf\xbf\"", true},
        {"\"\xf4\x90\x80\x80\"", false},
        // Top-level shapes: bare scalars, a BOM, trailing garbage, nothing.
        {"\"abc\"", true},
        {"true", true},
        {"null", true},
        {" 12 ", true},
        {"\xef\xbb\xbf{}", false},
        {"{} x", false},
        {"1,2", false},
        {"1 2", false},
        {"[1]]", false},
        {"", false},
        {" ", false},
        {"{'a':1}", false},
        {"[1,]", false},
        {"nul", false},
        // Nesting: the deepest Qt takes (arrays, then objects among them) and beyond.
        {nested(1023), true},
        {nested(1024), false},
        {nested(1025), false},
        {"[" + nested(1021).replace("[]", "{\"k\":[]}") + "]", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(60).toPercentEncoding(" {}[]\",:").constData());
        EXPECT_EQ(json::backendDifference(c.text), QString());
        try {
            const json::detail::FastDocument document(c.text);
            EXPECT_EQ(document.root().isFastElement(), c.fast);
        } catch (const json::JSONError &) {
            EXPECT_FALSE(c.fast);
        }
    }
}

TEST(FastDocument, ReadsNumbersAndDuplicateKeysAsQt)
{
    EXPECT_EQ(json::decodeFast<QList<qint64>>("[9007199254740993,1.0,1e3,-0]"),
        (QList<qint64>{9007199254740993LL, 1, 1000, 0}));
    EXPECT_EQ((json::decodeFast<QMap<QString, QString>>(R"({"b":"1","a":"x","b":"2"})")),
        (QMap<QString, QString>{{QStringLiteral("a"), QStringLiteral("x")},
            {QStringLiteral("b"), QStringLiteral("2")}}));
    const QJsonValue big = json::decodeFast<QJsonValue>("[9223372036854775808]").toArray().at(0);
    EXPECT_EQ(big.toVariant().metaType().id(), QMetaType::Double);
    EXPECT_EQ(big.toInteger(-1), -1);

    // A failing duplicate before the kept one is not read, in either backend.
    EXPECT_EQ((json::decodeFast<QMap<QString, int>>(R"({"a":"x","a":1})")),
        (QMap<QString, int>{{QStringLiteral("a"), 1}}));
    try {
        json::decodeFast<QMap<QString, int>>(R"({"b":[],"a":4294967296,"a":"x"})");
        FAIL();
    } catch (const json::JSONError &error) {
        // QJsonObject's key order: "a" comes first.
        EXPECT_EQ(error.message(), QStringLiteral("Expected a number for \"a\" but found a string."));
    }
}

// A text read in its own buffer ends where its size says, whatever the room
// after it holds.
TEST(FastDocument, ATextWithRoomAfterItReadsToItsEndAlone)
{
    const auto withRoom = [](const QByteArray &text, char fill) {
        QByteArray buffer(text.size() + 256, fill);
        std::memcpy(buffer.data(), text.constData(), std::size_t(text.size()));
        buffer.truncate(text.size());
        EXPECT_GE(buffer.capacity() - buffer.size(), 64);
        return buffer;
    };
    EXPECT_EQ(json::decodeFast<QList<qint64>>(withRoom("[1,2]", ',')), (QList<qint64>{1, 2}));
    EXPECT_EQ(json::decodeFast<qint64>(withRoom("12", '3')), 12);
    EXPECT_EQ(json::decodeFast<QString>(withRoom(R"("ab")", 'c')), QStringLiteral("ab"));
    for (const QByteArray &cut : {QByteArray(R"({"a":"b)"), QByteArray("[1,2"), QByteArray("tru")}) {
        SCOPED_TRACE(cut.constData());
        EXPECT_THROW(json::decodeFast<QJsonValue>(withRoom(cut, cut.endsWith('b') ? '"' : ']')), json::JSONError);
        EXPECT_THROW(json::decodeFast<QJsonValue>(withRoom(cut, 'e')), json::JSONError);
    }
}

TEST(FastDocument, ANestedDecodeWhileADocumentIsOpenHasItsOwnParser)
{
    const json::detail::FastDocument outer(R"({"a":[1,2,3]})");
    EXPECT_EQ(json::decodeFast<QList<qint64>>("[4,5]"), (QList<qint64>{4, 5}));
    EXPECT_EQ(json::read<QList<qint64>>(outer.root().member("a"), json::Location::root()), (QList<qint64>{1, 2, 3}));
}

TEST(FastDocument, AThreadKeepsAParserGrownByALargeTextOnlyWhileLargeTextsCome)
{
    json::detail::releaseKeptFastParser();
    EXPECT_EQ(json::decodeFast<QList<qint64>>("[1]"), QList<qint64>{1});
    const std::size_t small = json::detail::keptFastParserCapacity();
    EXPECT_GT(small, 0u);

    // Some 4 MiB of text: its parser, grown to fit, stays for the next
    // large text, and goes after a small one or when the thread lets it go.
    const QByteArray large = "[\"" + QByteArray(4 * 1024 * 1024, 'x') + "\"]";
    EXPECT_EQ(json::decodeFast<QStringList>(large).constFirst().size(), 4 * 1024 * 1024);
    const std::size_t grown = json::detail::keptFastParserCapacity();
    EXPECT_GE(grown, std::size_t(large.size()));
    EXPECT_EQ(json::decodeFast<QStringList>(large).constFirst().size(), 4 * 1024 * 1024);
    EXPECT_EQ(json::detail::keptFastParserCapacity(), grown);

    EXPECT_EQ(json::decodeFast<QList<qint64>>("[2]"), QList<qint64>{2});
    EXPECT_EQ(json::detail::keptFastParserCapacity(), 0u);
    EXPECT_EQ(json::decodeFast<QList<qint64>>("[3]"), QList<qint64>{3});
    EXPECT_EQ(json::detail::keptFastParserCapacity(), small);

    EXPECT_EQ(json::decodeFast<QStringList>(large).size(), 1);
    json::detail::releaseKeptFastParser();
    EXPECT_EQ(json::detail::keptFastParserCapacity(), 0u);
}

TEST(FastDocument, AParserGrownWhileTheEventLoopRunsGoesWhenTheLoopTurns)
{
    json::detail::releaseKeptFastParser();
    const QByteArray large = "[\"" + QByteArray(4 * 1024 * 1024, 'x') + "\"]";
    std::size_t withinTheEvent = 0;
    std::size_t afterTheTurn = 0;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        // Two large texts in one event: the second reuses the first's parser.
        json::decodeFast<QStringList>(large);
        json::decodeFast<QStringList>(large);
        withinTheEvent = json::detail::keptFastParserCapacity();
        QTimer::singleShot(0, &loop, [&] {
            afterTheTurn = json::detail::keptFastParserCapacity();
            loop.quit();
        });
    });
    loop.exec();
    EXPECT_GE(withinTheEvent, std::size_t(large.size()));
    EXPECT_EQ(afterTheTurn, 0u);
}

TEST(FastDocument, EveryFuzzSeedReadsAlikeInBothBackends)
{
    QDirIterator seeds(QStringLiteral(QUORELL_FUZZ_SEEDS_DIR), QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (seeds.hasNext()) {
        const QString path = seeds.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        EXPECT_EQ(json::backendDifference(file.readAll()), QString()) << qPrintable(path);
        ++count;
    }
    EXPECT_GE(count, 27);
}

TEST(FastDocument, ReaderContainsTellsANullKeyFromAnAbsentOneInBothBackends)
{
    const QByteArray text = R"({"a":null,"b":1,"b":null})";
    const json::detail::FastDocument fast(text);
    ASSERT_TRUE(fast.root().isFastElement());
    for (const json::Reader &r : {json::Reader(fast.root()), json::Reader(json::parse(text))}) {
        EXPECT_TRUE(r.contains("a"));
        EXPECT_TRUE(r.contains("b"));
        EXPECT_FALSE(r.contains("c"));
        EXPECT_EQ(r.object(), QJsonObject({{QStringLiteral("a"), QJsonValue()}, {QStringLiteral("b"), QJsonValue()}}));
    }
}

// A zero double sends the text to Qt wherever it lies, and a word that merely
// looks like one (an integer holding a double's tag bits) does not.
TEST(FastDocument, GoesToQtForAZeroDoubleWhereverItLies)
{
    const struct
    {
        const char *text;
        bool fast;
    } cases[] = {
        {R"({"a":[1,{"b":0.0}]})", false},
        {R"({"a":"x","b":-0e5})", false},
        {"[1,2,3,0.0]", false},
        {"0.0", false},
        {"[7205759403792793600,0]", true},
        {"[7205759403792793600,1.5,0]", true},
        {R"({"d":0,"e":[0,-0],"f":"0.0"})", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(json::backendDifference(c.text), QString());
        const json::detail::FastDocument document(c.text);
        EXPECT_EQ(document.root().isFastElement(), c.fast);
    }
}

// A repeated text reads as any text does in both backends, and the records
// the fast one reads share one copy: a new text, an empty one or another type
// in between change neither.
TEST(FastDocument, ARepeatedTextReadsAsAnyTextAndIsHeldOnce)
{
    const QByteArray text = R"([{"w":"wyrle-1","u":"user-1"},{"w":"wyrle-1","u":"user-1"},{"w":"","u":"user-2"},)"
                            R"({"w":"wyrle-1","u":"user-1"},{"w":"wyrle-\u00e9","u":7}])";
    const json::detail::FastDocument fast(text);
    ASSERT_TRUE(fast.root().isFastElement());
    for (const json::Value &root : {fast.root(), json::Value(json::parse(text))}) {
        QList<QString> wyrles;
        QList<std::optional<QString>> users;
        root.forEachElement([&](const json::Value &element, qsizetype) {
            const json::Reader r(element);
            const auto repeated = [&r](const char *key) { return r.required<QString, json::RepeatedText>(key); };
            wyrles.append(repeated("w"));
            EXPECT_EQ(wyrles.last(), r.required<QString>("w"));
            EXPECT_EQ(wyrles.last().isNull(), r.required<QString>("w").isNull());
            users.append(r.tolerant<QString>("u"));
            if (users.last())
                EXPECT_EQ(repeated("u"), *users.last());
            else
                EXPECT_THROW(repeated("u"), json::JSONError);
        });
        ASSERT_EQ(wyrles.size(), 5);
        EXPECT_EQ(wyrles[4], QStringLiteral("wyrle-\u00e9"));
        EXPECT_TRUE(wyrles[2].isEmpty());
        if (root.isFastElement()) {
            EXPECT_EQ(wyrles[0].constData(), wyrles[1].constData());
            EXPECT_EQ(wyrles[0].constData(), wyrles[3].constData());
        }
    }
}

// A text a long list keeps naming (a thread's role) stays held once while
// more other texts than the parser's thread remembers come between its reads.
TEST(FastDocument, ARepeatedTextNamedAgainAndAgainStaysHeldOnceAmongPassingOnes)
{
    QByteArray text = "[";
    for (int i = 0; i < 40; ++i)
        text +=
            (i > 0 ? "," : "") + QByteArray(R"({"role":"kept-role","id":"passing-)") + QByteArray::number(i) + R"("})";
    text += "]";
    const json::detail::FastDocument fast(text);
    QList<QString> roles;
    QList<QString> ids;
    fast.root().forEachElement([&](const json::Value &element, qsizetype) {
        const json::Reader r(element);
        roles.append(r.required<QString, json::RepeatedText>("role"));
        ids.append(r.required<QString, json::RepeatedText>("id"));
    });
    ASSERT_EQ(roles.size(), 40);
    for (qsizetype i = 1; i < roles.size(); ++i)
        EXPECT_EQ(roles[i].constData(), roles[0].constData()) << i;
    EXPECT_EQ(ids[39], QStringLiteral("passing-39"));
}
