#include "base/json/FastDocument.h"

#include "base/json/Document.h"
#include "base/json/FastElement.h"
#include "base/json/KeptParser.h"

#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <cstdint>

namespace quorell::json::detail {

namespace {

// Qt refuses a document nested 1024 deep (its own array around the text
// counts as one level, see parse()); the fast parser refuses one level beyond
// its limit.
constexpr std::size_t fastMaxDepth = 1023;

bool fastDecodeDefault = false;

// A double that reads as zero may be text that underflows ("1e-400"), which
// Qt refuses; the tape no longer tells, so Qt decides. Every word is looked
// at, with no step that waits on the word before: a double's tag word is its
// type byte alone and its payload follows, so a match is a double holding
// either zero. A payload word that happened to match would only cost a
// parse by Qt, which gives the same answer.
bool holdsZeroDouble(const simdjson::dom::document &document)
{
    constexpr std::uint64_t doubleTag = std::uint64_t('d') << 56;
    const std::uint64_t *tape = document.tape.get();
    const std::uint64_t end = tape[0] & simdjson::internal::JSON_VALUE_MASK;
    bool found = false;
    for (std::uint64_t i = 1; i + 1 < end; ++i)
        found |= (tape[i] == doubleTag) & ((tape[i + 1] << 1) == 0);
    return found;
}

} // namespace

struct FastDocument::Parser
{
    simdjson::dom::parser parser;
    // The size of the text it read last.
    std::size_t textSize = 0;
};

namespace {

// One parser a thread, kept between documents for its buffers; a document
// read while another is open (a codec decoding a nested text) gets its own.
thread_local std::unique_ptr<FastDocument::Parser> spareParser;

// A parser holds some fourteen bytes for each byte of the largest text it
// read. One that grew past this is kept only while texts of about its size
// keep coming, since making its buffers again for each costs a large decode
// a quarter of its time or more: it is dropped after a text of a quarter of
// its capacity or less, with its thread (a pool's thread ends once it idles),
// by releaseKeptFastParser, or, on a thread whose event loop runs, when that
// loop next turns, so a large start leaves no such buffers behind for long.
constexpr std::size_t keptParserCapacity = 1024 * 1024;

bool grown(const FastDocument::Parser &kept)
{
    return kept.parser.capacity() > keptParserCapacity;
}

bool worthKeeping(const FastDocument::Parser &kept)
{
    return !grown(kept) || kept.textSize > kept.parser.capacity() / 4;
}

// Decodes one event runs back to back share the parser; a reply read once
// leaves nothing behind while the app idles (the app's large replies come
// seconds apart, each in an event of its own).
void releaseWhenTheEventLoopTurns()
{
    thread_local bool releaseWaiting = false;
    if (releaseWaiting || QThread::currentThread()->loopLevel() == 0)
        return;
    releaseWaiting = true;
    QTimer::singleShot(0, [] {
        releaseWaiting = false;
        releaseKeptFastParser();
    });
}

std::unique_ptr<FastDocument::Parser> takeParser()
{
    if (spareParser)
        return std::move(spareParser);
    auto made = std::make_unique<FastDocument::Parser>();
    if (made->parser.allocate(64 * 1024, fastMaxDepth) != simdjson::SUCCESS)
        return nullptr;
    return made;
}

} // namespace

FastDocument::FastDocument(const QByteArray &json)
    : m_parser(takeParser())
{
    if (m_parser) {
        m_parser->textSize = std::size_t(json.size());
        // Read in place where the text's own buffer holds the padding the
        // parser reads past its end, as a body grown by appends mostly
        // does: a copy of a large reply costs its pages as well.
        const bool padded = json.capacity() - json.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
        simdjson::dom::element root;
        if (m_parser->parser.parse(json.constData(), std::size_t(json.size()), !padded).get(root) == simdjson::SUCCESS
            && !holdsZeroDouble(m_parser->parser.doc)) {
            m_root = Value(fast::wrap(root));
            return;
        }
    }
    m_root = parse(json);
}

FastDocument::~FastDocument()
{
    if (m_parser && !spareParser && worthKeeping(*m_parser)) {
        spareParser = std::move(m_parser);
        if (grown(*spareParser))
            releaseWhenTheEventLoopTurns();
    }
}

void releaseKeptFastParser()
{
    spareParser.reset();
}

std::size_t keptFastParserCapacity()
{
    return spareParser ? spareParser->parser.capacity() : 0;
}

bool decodeUsesFastBackend()
{
    return fastDecodeDefault;
}

void setDecodeUsesFastBackend(bool fast)
{
    fastDecodeDefault = fast;
}

} // namespace quorell::json::detail
