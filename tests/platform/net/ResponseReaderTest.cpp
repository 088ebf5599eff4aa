// The response reader, fed bytes whole and a byte at a time.
#include "platform/net/detail/ResponseReader.h"

#include <gtest/gtest.h>

#include <optional>

namespace quorell::net::detail {
namespace {

using Code = TransportError::Code;

// Ends with the blank line, so whatever a case appends starts at the first chunk-size line. As a
// QByteArray, not a bare literal, it can be joined to the chunk text with +.
const QByteArray kChunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

// What the reader reported after the last input, copied out because the reader itself dies when
// read() returns.
struct Outcome
{
    // Stays 0 when no status line was accepted, as for "HTTP/2 200 OK".
    int status = 0;
    QByteArray body;
    bool complete = false;
    bool hasHead = false;
    std::optional<Code> failure;
    bool keepsAlive = false;
    bool extraBytes = false;
};

// Runs one response through a fresh reader and reports the end state. The pieceSize must be above
// zero, or the loop would never advance. With connectionEnds false the reader has to find the end
// of the response from its framing alone.
Outcome read(const QByteArray &bytes, bool bodyless, bool connectionEnds, qsizetype pieceSize)
{
    ResponseReader reader(bodyless);
    Outcome outcome;
    // Eleven bytes in pieces of 4 go in as 4, 4 and 3: the min shortens the last piece, since
    // sliced() must not reach past the end of the view.
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
        reader.feed(QByteArrayView(bytes).sliced(at, std::min(pieceSize, bytes.size() - at)));
        // Taking the body after each piece checks that it can be drained while it arrives. A take
        // hands over only what came since the last one, so adding them up gives the body once.
        outcome.body += reader.takeBody();
    }
    // The end is told after the last byte and before the results are read, because it can decide
    // them: it completes a body with no length or chunks, and turns one that is still owed bytes
    // into networkConnectionLost.
    if (connectionEnds)
        reader.endOfInput();
    // Picks up whatever the end of input may have released. If nothing is left, this adds nothing.
    outcome.body += reader.takeBody();
    outcome.status = reader.status();
    outcome.complete = reader.isComplete();
    outcome.hasHead = reader.hasHead();
    outcome.failure = reader.failure();
    outcome.keepsAlive = reader.keepsAlive();
    outcome.extraBytes = reader.hasExtraBytes();
    return outcome;
}

// One table for framing that works and framing that is refused. In a case, the trailing fields
// left out keep their defaults, so {} as the last value means a response that completes on a
// connection that can be used again.
TEST(ResponseReader, FramesBodiesAndRefusesWhatItCannotFrame)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool connectionEnds; // after the bytes
        // 0 marks a status line that was itself refused. A head refused later, for one of its
        // fields, still expects the status already read: the folded field expects 200.
        int status;
        // Can be non-empty beside a failure: what was framed correctly before the fault is still
        // handed over. With size 5 and "hello!", "hello" comes out and the "!" in place of the CR
        // fails.
        QByteArray body;
        std::optional<Code> failure; // nullopt: complete
        // Compared only for cases without a failure. The false ones are a body framed by the end,
        // Connection: close, and HTTP/1.0 without keep-alive.
        bool keepsAlive = true;
        // Handed to the reader's constructor, for an answer to HEAD: its Content-Length: 5
        // describes a body that never comes, so the response is complete at the blank line. A 304
        // needs no such flag, as its status says the same.
        bool bodyless = false;
    } cases[] = {
        {"a Content-Length body", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, 200, "hello", {}},
        {"no reason phrase", "HTTP/1.1 204\r\n\r\n", false, 204, "", {}},
        {"an empty reason phrase", "HTTP/1.1 404 \r\nContent-Length: 0\r\n\r\n", false, 404, "", {}},
        {"chunks with extensions and trailers",
            kChunkedHead + "5;name=value\r\nhello\r\n6 ; x=\"y\"\r\n world\r\n0\r\nX-Trailer: t\r\nX-Other: u\r\n\r\n",
            false, 200, "hello world", {}},
        {"sixteen hex digits", kChunkedHead + "000000000000000A\r\n0123456789\r\n0\r\n\r\n", false, 200, "0123456789",
            {}},
        {"an upper-case size", kChunkedHead + "B\r\nhello world\r\n0\r\n\r\n", false, 200, "hello world", {}},
        {"a size that isn't hex", kChunkedHead + "zz\r\nhello\r\n0\r\n\r\n", false, 200, "", Code::cannotParseResponse},
        {"eighteen hex digits", kChunkedHead + "100000000000000005\r\nhello\r\n0\r\n\r\n", false, 200, "",
            Code::cannotParseResponse},
        {"seventeen digits, small", kChunkedHead + "00000000000000005\r\nhello\r\n0\r\n\r\n", false, 200, "",
            Code::cannotParseResponse},
        {"a chunk past a terabyte", kChunkedHead + "FFFFFFFFFFFFFFFF\r\nhello\r\n0\r\n\r\n", false, 200, "",
            Code::cannotParseResponse},
        {"an empty size", kChunkedHead + "\r\nhello\r\n0\r\n\r\n", false, 200, "", Code::cannotParseResponse},
        {"a size with junk after it", kChunkedHead + "5 x\r\nhello\r\n0\r\n\r\n", false, 200, "",
            Code::cannotParseResponse},
        {"a chunk longer than its size", kChunkedHead + "5\r\nhello!\r\n0\r\n\r\n", false, 200, "hello",
            Code::cannotParseResponse},
        {"a size line ending in LF alone", kChunkedHead + "5\nhello\r\n0\r\n\r\n", false, 200, "",
            Code::cannotParseResponse},
        {"a trailer that isn't a field", kChunkedHead + "5\r\nhello\r\n0\r\nnot a field\r\n\r\n", false, 200, "hello",
            Code::cannotParseResponse},
        {"chunks cut before the last one", kChunkedHead + "5\r\nhello\r\n", true, 200, "hello",
            Code::networkConnectionLost},
        {"chunks cut before the end of the trailers", kChunkedHead + "5\r\nhello\r\n0\r\n", true, 200, "hello",
            Code::networkConnectionLost},
        {"a Content-Length body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", true, 200, "hello",
            Code::networkConnectionLost},
        {"a head cut short", "HTTP/1.1 200 OK\r\nContent-Le", true, 200, "", Code::networkConnectionLost},
        {"a body framed by the end", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nhello", true, 200, "hello", {},
            false},
        {"a HEAD's length, no body", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", false, 200, "", {}, true, true},
        {"a 304 with a length", "HTTP/1.1 304 Not Modified\r\nContent-Length: 5\r\n\r\n", false, 304, "", {}},
        {"an interim response first",
            "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok", false, 201, "ok", {}},
        {"the server closes", "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok", false, 200, "ok",
            {}, false},
        {"HTTP/1.0", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", false, 200, "ok", {}, false},
        {"HTTP/1.0 kept alive", "HTTP/1.0 200 OK\r\nConnection: Keep-Alive\r\nContent-Length: 2\r\n\r\nok", false, 200,
            "ok", {}, true},
        {"a length and chunks", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n", false,
            200, "", Code::badServerResponse},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello", false, 200, "",
            Code::badServerResponse},
        {"the same length twice", "HTTP/1.1 200 OK\r\nContent-Length: 5, 5\r\n\r\nhello", false, 200, "hello", {}},
        {"a length that isn't a number", "HTTP/1.1 200 OK\r\nContent-Length: 0x5\r\n\r\nhello", false, 200, "",
            Code::badServerResponse},
        {"a transfer coding never asked for", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", false, 200,
            "", Code::badServerResponse},
        {"chunks in HTTP/1.0", "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", false, 200,
            "", Code::badServerResponse},
        {"HTTP/2", "HTTP/2 200 OK\r\nContent-Length: 0\r\n\r\n", false, 0, "", Code::badServerResponse},
        {"a two-digit status", "HTTP/1.1 20 OK\r\nContent-Length: 0\r\n\r\n", false, 0, "", Code::badServerResponse},
        {"a status glued to its reason", "HTTP/1.1 200OK\r\nContent-Length: 0\r\n\r\n", false, 0, "",
            Code::badServerResponse},
        {"not HTTP", "ICY 200 OK\r\n\r\n", false, 0, "", Code::badServerResponse},
        {"a switch of protocols never asked for", "HTTP/1.1 101 Switching Protocols\r\n\r\n", false, 101, "",
            Code::badServerResponse},
        {"head lines ending in LF alone", "HTTP/1.1 200 OK\nContent-Length: 0\n\n", false, 0, "",
            Code::badServerResponse},
        {"a folded field", "HTTP/1.1 200 OK\r\nX-A: a\r\n b\r\nContent-Length: 0\r\n\r\n", false, 200, "",
            Code::badServerResponse},
        {"a field without a colon", "HTTP/1.1 200 OK\r\nX-A a\r\n\r\n", false, 200, "", Code::badServerResponse},
        {"a blank before the colon", "HTTP/1.1 200 OK\r\nContent-Length : 0\r\n\r\n", false, 200, "",
            Code::badServerResponse},
        {"a CR inside a field", "HTTP/1.1 200 OK\r\nX-A: a\rb\r\nContent-Length: 0\r\n\r\n", false, 200, "",
            Code::badServerResponse},
    };
    for (const auto &c : cases) {
        // The whole response goes in as one piece, then again with a cut between every two bytes,
        // so also between a CR and its LF and inside chunk sizes. Both runs must meet the same
        // expectations. The qsizetype(1) gives the list a single type, without which it wouldn't
        // compile.
        for (const qsizetype pieceSize : {c.bytes.size(), qsizetype(1)}) {
            SCOPED_TRACE(std::string(c.name) + (pieceSize == 1 ? ", a byte at a time" : ", whole"));
            const Outcome outcome = read(c.bytes, c.bodyless, c.connectionEnds, pieceSize);
            EXPECT_EQ(outcome.failure, c.failure);
            // A reader that has been given everything is either complete or failed, never both and
            // never still waiting.
            EXPECT_EQ(outcome.complete, !c.failure);
            EXPECT_EQ(outcome.body, c.body);
            if (outcome.status != 0 || c.status != 0)
                EXPECT_EQ(outcome.status, c.status);
            // For a failed case the table's default of true means nothing; the check further down
            // asks for false instead.
            if (!c.failure)
                EXPECT_EQ(outcome.keepsAlive, c.keepsAlive);
            // A failed reader has no head to act on and keeps nothing alive.
            if (c.failure) {
                EXPECT_FALSE(outcome.hasHead);
                EXPECT_FALSE(outcome.keepsAlive);
            }
        }
    }
}

// Stops the input at the two places where the state changes: just before the blank line that ends
// the head, and one byte short of the body's end.
TEST(ResponseReader, KnowsItsHeadAndItsFields)
{
    ResponseReader reader;
    // Three whole fields but no blank line yet, so another field could still follow: the response
    // has started and has no head.
    reader.feed("HTTP/1.1 200 OK\r\nX-A:  one \r\nx-a: two\r\nContent-Length: 3\r\n");
    EXPECT_FALSE(reader.hasHead());
    EXPECT_TRUE(reader.hasStarted());
    // The CRLF closes the head, and two of the three body bytes come in the same piece.
    reader.feed("\r\nab");
    ASSERT_TRUE(reader.hasHead());
    // Fields keep their order and the case of their names, and a repeated name stays a separate
    // entry. The blanks around a value are cut: "  one " is read as "one".
    EXPECT_EQ(reader.headerFields(),
        (QList<ResponseReader::HeaderField>{{"X-A", "one"}, {"x-a", "two"}, {"Content-Length", "3"}}));
    EXPECT_FALSE(reader.isComplete());
    EXPECT_EQ(reader.takeBody(), "ab");
    // Only the "c" is owed, as 3 bytes were promised and 2 have come. The rest lies past the end
    // of the response and must not show up in the body.
    reader.feed("cHTTP/1.1");
    EXPECT_TRUE(reader.isComplete());
    EXPECT_EQ(reader.takeBody(), "c");
    EXPECT_TRUE(reader.hasExtraBytes()); // the connection can't carry another request
}

// The head's limit holds as the bytes pass it, however they are cut: a head
// that never ends is refused within a piece of the limit.
TEST(ResponseReader, RefusesAHeadAsSoonAsItPassesItsLimit)
{
    const struct
    {
        const char *name;
        // One piece of the flood, about a kilobyte: 1000 bytes without a line end, or a 13-byte
        // field 77 times, 1001 bytes.
        QByteArray filler;
    } floods[] = {
        {"one endless line", QByteArray(1000, 'a')},
        {"endless fields", QByteArray("X-Filler: b\r\n").repeated(77)},
    };
    for (const auto &flood : floods) {
        SCOPED_TRACE(flood.name);
        ResponseReader reader;
        // The flood starts inside an open field, so the filler carries on the value of X-First
        // until it brings a line end of its own.
        reader.feed("HTTP/1.1 200 OK\r\nX-First: ");
        qsizetype fed = 0;
        // The second condition ends the loop for a reader that never refuses, which then fails the
        // check below instead of hanging the test.
        while (!reader.failure() && fed < 10 * kMaxHeadSize) {
            reader.feed(flood.filler);
            fed += flood.filler.size();
        }
        EXPECT_EQ(reader.failure(), Code::badServerResponse);
        // The piece that is refused can start no later than the limit, so at most one piece goes
        // beyond it. The 26 opening bytes aren't counted in fed, which only makes the refusal come
        // earlier.
        EXPECT_LE(fed, kMaxHeadSize + flood.filler.size());
    }

    // A large head within the limit passes, and so do trailers.
    const QByteArray field = "X-Big: " + QByteArray(kMaxHeadSize - 200, 'b') + "\r\n";
    ResponseReader large;
    // The field takes 191 bytes less than the limit, and the whole head 144 less. It comes again
    // as a trailer: head and trailers are measured separately, or the second one would be refused.
    large.feed("HTTP/1.1 200 OK\r\n" + field + "Transfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n" + field + "\r\n");
    EXPECT_TRUE(large.isComplete());
    EXPECT_EQ(large.takeBody(), "ok");

    ResponseReader trailers;
    // Two such fields together pass the limit. No blank line follows, so the refusal has to come
    // from the size and not from the end of the trailers.
    trailers.feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n" + field + field);
    // The head was already accepted here, so the code is the one for a body that can't be parsed,
    // not the badServerResponse of an oversized head.
    EXPECT_EQ(trailers.failure(), Code::cannotParseResponse);
}

} // namespace
} // namespace quorell::net::detail
