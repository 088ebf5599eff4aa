// Cutting a server-sent-event body into event texts.

#include "models/turn/SSEEventByteFramer.h"

#include "base/text/UTF8.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// An event's bytes as text; each one the framer yields must be UTF-8.
QString eventText(QByteArrayView bytes)
{
    // Keeping the initial mark lets the byte order mark row see U+FEFF as the first character of
    // its event; stripping it here would hide whether the framer had kept it.
    const std::optional<QString> text = text::strictUtf8(bytes, text::InitialBom::kept);
    EXPECT_TRUE(text.has_value()) << bytes.toByteArray().toHex().toStdString();
    // The expectation above records the failure without stopping, so an empty text stands in and
    // the framing goes on.
    return text.value_or(QString());
}

// What a framer made of some chunks: the events, then the error that ended
// them, if any.
struct Framed
{
    QStringList events;
    std::optional<SSEEventByteFramerError> error;
    // Bytes the framer still holds after the last chunk, or right after it threw.
    qsizetype pending = 0;

    friend bool operator==(const Framed &a, const Framed &b)
    {
        // The has_value comparison comes first, so both errors are present by the time they are
        // dereferenced.
        return a.events == b.events && a.error.has_value() == b.error.has_value() && (!a.error || *a.error == *b.error)
            && a.pending == b.pending;
    }
};

// Feeds every chunk to one framer, so an event may begin in one chunk and end in another. The
// limit can be lowered to test the bound with short input.
Framed frameChunks(const QList<QByteArray> &chunks, qsizetype maximumBytes = SSEEventByteFramer::defaultMaximumBytes)
{
    SSEEventByteFramer framer(maximumBytes);
    Framed framed;
    try {
        for (const QByteArray &chunk : chunks) {
            QByteArrayView rest(chunk);
            // next() moves the front of rest past what it has read and returns at the end of an
            // event. One chunk can hold several events, so it is called until nothing is left.
            while (!rest.isEmpty()) {
                if (std::optional<QByteArrayView> text = framer.next(rest))
                    framed.events << eventText(*text);
            }
        }
    } catch (const SSEEventByteFramerError &error) {
        // The try block surrounds both loops: after an error neither the rest of the chunk nor
        // later chunks are read. Events finished before it stay in the result.
        framed.error = error;
    }
    framed.pending = framer.pendingBytes();
    return framed;
}

// The same bytes whole, split in two at every offset, and a byte at a time
// frame alike.
Framed frameEverySplit(const QByteArray &bytes, qsizetype maximumBytes = SSEEventByteFramer::defaultMaximumBytes)
{
    const Framed whole = frameChunks({bytes}, maximumBytes);
    // Starts at 1 and stops short of the size so that both parts hold something. Among the cuts
    // are those between \r and \n and those inside a multi-byte character.
    for (qsizetype i = 1; i < bytes.size(); ++i)
        EXPECT_EQ(frameChunks({bytes.first(i), bytes.sliced(i)}, maximumBytes), whole) << "split at " << i;
    QList<QByteArray> single;
    for (const char byte : bytes)
        single << QByteArray(1, byte);
    EXPECT_EQ(frameChunks(single, maximumBytes), whole) << "byte by byte";

    // append() is a second way into the framer, taking one byte per call, and must give the same
    // events, error and pending count as next().
    SSEEventByteFramer framer(maximumBytes);
    Framed appended;
    try {
        for (const char byte : bytes) {
            if (std::optional<QByteArrayView> text = framer.append(byte))
                appended.events << eventText(*text);
        }
    } catch (const SSEEventByteFramerError &error) {
        appended.error = error;
    }
    appended.pending = framer.pendingBytes();
    EXPECT_EQ(appended, whole) << "append";
    return whole;
}

const SSEEventByteFramerError invalidUTF8{sseframer::InvalidUTF8{}};

} // namespace

TEST(SSEEventByteFramer, EndsEventsAtBlankLinesOnly)
{
    // The blank line that ends an event is \n\n or \r\n\r\n, and is cut from the text. "a\r\n\n"
    // therefore ends at its two line feeds and keeps the \r, while "a\n\r\n" ends nothing and
    // leaves all 4 bytes pending. A lone \r is ordinary text. Terminators with no text before them
    // yield no event and leave nothing pending.
    const struct
    {
        QByteArray bytes;
        QStringList events;
        qsizetype pending;
    } cases[] = {
        {"event: fact\ndata: {}\n\n", {u8("event: fact\ndata: {}")}, 0},
        {"event: fact\r\ndata: {}\r\n\r\n", {u8("event: fact\r\ndata: {}")}, 0},
        {"a\r\n\r\n", {u8("a")}, 0},
        {"a\r\n\n", {u8("a\r")}, 0},
        {"a\n\r\n", {}, 4},
        {"a\r\rb\r\r", {}, 6},
        {"\n\n", {}, 0},
        {"\r\n\r\n", {}, 0},
        {"\n\n\n\nx\n\n\n\ny\n\n", {u8("x"), u8("y")}, 0},
        {"one\n\ntwo\r\n\r\nthree\n\npartial", {u8("one"), u8("two"), u8("three")}, 7},
        {"a\nb\rc\r\nd\n\n", {u8("a\nb\rc\r\nd")}, 0},
        // JSON may carry these inside a string; they end nothing.
        {"data: \"\xE2\x80\xA8\xE2\x80\xA9\xC2\x85\"\n\n", {u8("data: \"\xE2\x80\xA8\xE2\x80\xA9\xC2\x85\"")}, 0},
        // A byte order mark stays in the text.
        {"\xEF\xBB\xBFx\n\n", {QString(QChar(0xFEFF)) + u8("x")}, 0},
    };
    for (const auto &c : cases) {
        const Framed framed = frameEverySplit(c.bytes);
        EXPECT_EQ(framed.events, c.events) << c.bytes.toStdString();
        EXPECT_FALSE(framed.error.has_value());
        EXPECT_EQ(framed.pending, c.pending) << c.bytes.toStdString();
    }
}

// Text is checked as a whole event, not chunk by chunk, so a character cut by a chunk border is no
// error.
TEST(SSEEventByteFramer, ChecksUTF8WhenAnEventEnds)
{
    const QByteArray invalid[] = {"\xFF", "\xC0\x80", "\xED\xA0\x80", "\xE2\x82", "\xF4\x90\x80\x80", "\x80"};
    for (const QByteArray &bad : invalid) {
        // Nothing fails until the terminator; the next event reads again.
        const Framed pending = frameEverySplit("data: " + bad + "\n");
        EXPECT_FALSE(pending.error.has_value()) << bad.toHex().toStdString();

        // "after" is missing from the events because frameChunks stops at the error, not because
        // the framer drops it.
        const Framed framed = frameEverySplit("ok\n\ndata: " + bad + "\n\nafter\n\n");
        EXPECT_EQ(framed.events, QStringList{u8("ok")});
        EXPECT_EQ(framed.error, invalidUTF8) << bad.toHex().toStdString();
        EXPECT_EQ(framed.pending, 0);
    }

    SSEEventByteFramer framer;
    QByteArray bytes = "\xFF\n\nafter\n\n";
    QByteArrayView rest(bytes);
    // The failed event is already consumed when next() throws, so the same view can be passed
    // again and yields the event behind it.
    EXPECT_THROW(framer.next(rest), SSEEventByteFramerError);
    EXPECT_EQ(framer.pendingBytes(), 0);
    EXPECT_EQ(framer.next(rest), QByteArray("after"));
}

TEST(SSEEventByteFramer, BoundsThePendingEvent)
{
    const SSEEventByteFramerError tooLarge{sseframer::FrameTooLarge{8}};
    // Up to 8 bytes, terminator included, make an event; the ninth throws.
    EXPECT_EQ(frameEverySplit("123456\n\n", 8).events, QStringList{u8("123456")});
    // Four bytes of text and four of terminator make exactly 8. In "1234567\n\n" the ninth byte is
    // the line feed that would have ended the event, and it still throws.
    EXPECT_EQ(frameEverySplit("1234\r\n\r\n", 8).events, QStringList{u8("1234")});
    EXPECT_EQ(frameEverySplit("12345678", 8).pending, 8);
    for (const QByteArray &bytes : {QByteArray("123456789"), QByteArray("1234567\n\n"), QByteArray("12345678\n")}) {
        const Framed framed = frameEverySplit(bytes, 8);
        EXPECT_EQ(framed.error, tooLarge) << bytes.toStdString();
        EXPECT_EQ(framed.pending, 0);
    }

    // The framer goes on right after the byte that threw.
    SSEEventByteFramer framer(8);
    const QByteArray bytes = "123456789x\n\n";
    QByteArrayView rest(bytes);
    // The eight bytes held and the "9" that broke the limit are all dropped, which leaves "x\n\n"
    // to read.
    EXPECT_THROW(framer.next(rest), SSEEventByteFramerError);
    EXPECT_EQ(rest, QByteArrayView("x\n\n"));
    EXPECT_EQ(framer.next(rest), QByteArray("x"));
}

TEST(SSEEventByteFramer, TakesEventsUpToEightMebibytes)
{
    const qsizetype maximum = SSEEventByteFramer::defaultMaximumBytes;
    EXPECT_EQ(maximum, 8'388'608);
    // The prefix is 6 bytes, so the body is maximum - 2 long and the two line feeds bring it to
    // exactly the maximum. This test uses frameChunks because trying every split of so long a body
    // would take quadratic time.
    const QByteArray body = "data: " + QByteArray(maximum - 8, 'x');
    const Framed exact = frameChunks({body.first(1000), body.sliced(1000), "\n\n"});
    ASSERT_EQ(exact.events.size(), 1);
    // Sizes in characters and in bytes agree here because the text is ASCII.
    EXPECT_EQ(exact.events[0].size(), maximum - 2);

    // The first chunk fills the limit without an error; the single byte after it goes over.
    const Framed over = frameChunks({QByteArray(maximum, 'x'), "y"});
    EXPECT_EQ(over.error, SSEEventByteFramerError(sseframer::FrameTooLarge{maximum}));
    EXPECT_EQ(over.pending, 0);
}
