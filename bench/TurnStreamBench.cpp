/*
 * Times the steps from raw event stream bytes to decoded facts, each step on its own and all
 * together. One stream is generated on first use and shared by every benchmark; factDocuments cuts
 * the bare JSON out of it for the parsing floor. The other path goes through forEachFramedEvent,
 * which readFacts builds on by picking out the fields and calling the decoder it was given. The
 * two fact benchmarks therefore differ only in that decoder, and the targets hold both to the
 * parsing floor.
 */
#include "bench/Targets.h"

#include "base/json/Document.h"

#include "models/turn/SSEEventByteFramer.h"
#include "models/turn/TurnStreamWireFormat.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QJsonDocument>
#include <QtCore/QList>

#include <benchmark/benchmark.h>

#include <cstring>

// A turn stream of 100,000 facts as the backend sends them (mostly answer
// text, some status updates and tool steps), framed in the chunks a reply
// delivers and read into facts. Reading facts is measured against Qt parsing
// each fact's JSON alone, framing against a bare newline scan of the stream.
// Every run counts the whole stream's bytes, so their MB/s read alike.
namespace {

using namespace quorell;

constexpr int factCount = 100'000;
constexpr qsizetype chunkSize = 16 * 1024;

QByteArray turnStreamBody()
{
    const QByteArray turnId = "3f1c2a9e-8d7b-4c6a-9e5f-0123456789ab";
    const QByteArray words[] = {"The ", "report ", "shows ", "a ", "steady ", "rise ", "in ", "café ", "revenue ", "— ",
        "about ", "12% ", "over ", "the ", "quarter. ", "設計 "};
    QByteArray body;
    // The longest event built below is under 200 bytes, so this one allocation of 20 MB holds the
    // stream and appending never has to move it.
    body.reserve(factCount * 200);
    // Counts from 1, so the last fact's seq equals factCount, which readFacts relies on to tell
    // that it reached the end.
    for (int i = 1; i <= factCount; ++i) {
        QByteArray payload;
        QByteArray kind = "text";
        // Tested before the multiples of 20, so fact 100, which is both, becomes an update. In all
        // this makes 2,000 updates, 4,000 activities and 94,000 texts.
        if (i % 50 == 0) {
            kind = "update";
            payload = R"({"delta":"Reading the quarterly figures"})";
        } else if (i % 20 == 0) {
            kind = "activity";
            payload = R"({"tool":"web_search","status":"started"})";
        } else {
            // The second index steps by 7 to vary the pairs: fact 3 takes words 3 and 5 and reads
            // "a rise ". Some words hold multi-byte UTF-8, so a chunk can end in the middle of a
            // character.
            payload = R"({"delta":")" + words[i % 16] + words[(i * 7) % 16] + R"("})";
        }
        body += "event: fact\ndata: {\"turn_id\":\"" + turnId + "\",\"seq\":" + QByteArray::number(i)
            + ",\"at\":\"2026-12-17T06:00:00.123Z\",\"kind\":\"" + kind + "\",\"payload\":" + payload + "}\n\n";
    }
    return body;
}

const QByteArray &body()
{
    // Built on the first call and kept until exit, so the references handed out stay valid. Each
    // benchmark calls this before its timed loop, which keeps the building out of the figures.
    static const QByteArray bytes = turnStreamBody();
    return bytes;
}

// The JSON text of every fact, as its "data:" line carries it.
const QList<QByteArray> &factDocuments()
{
    static const QList<QByteArray> documents = [] {
        static constexpr QByteArrayView dataPrefix = "data: ";
        QList<QByteArray> texts;
        texts.reserve(factCount);
        const QByteArray &bytes = body();
        for (qsizetype start = 0; start < bytes.size();) {
            qsizetype end = bytes.indexOf('\n', start);
            // Covers a last line without a newline. The generated stream ends in a blank line, so
            // here each search finds one.
            if (end < 0)
                end = bytes.size();
            const QByteArrayView line = QByteArrayView(bytes).sliced(start, end - start);
            // Drops the event lines and the blank lines between events. The JSON is written on a
            // single line, so one data line is one whole fact.
            if (line.startsWith(dataPrefix))
                texts.append(line.sliced(dataPrefix.size()).toByteArray());
            start = end + 1;
        }
        return texts;
    }();
    return documents;
}

// Frames bytes as they would arrive, chunkSize at a time, handing each event on.
template <typename OnEvent>
void forEachFramedEvent(const QByteArray &bytes, OnEvent &&onEvent)
{
    // One framer for all chunks, since an event cut by a chunk's end has to be finished with the
    // bytes of the next.
    SSEEventByteFramer framer;
    for (qsizetype offset = 0; offset < bytes.size(); offset += chunkSize) {
        // The last chunk is whatever remains: 40,000 bytes would come as 16,384, 16,384 and 7,232.
        QByteArrayView rest = QByteArrayView(bytes).sliced(offset, std::min(chunkSize, bytes.size() - offset));
        // A chunk holds many events, and next moves rest past what it has read, so it is called
        // until nothing is left. It gives no value when the bytes run out before an event is
        // complete. The callbacks in use finish with the view before the next call.
        while (!rest.isEmpty()) {
            if (const std::optional<QByteArrayView> text = framer.next(rest))
                onEvent(*text);
        }
    }
}

void TurnStream_floor(benchmark::State &state)
{
    const QList<QByteArray> &documents = factDocuments();
    for (auto _ : state) {
        for (const QByteArray &document : documents)
            benchmark::DoNotOptimize(QJsonDocument::fromJson(document));
    }
    state.SetBytesProcessed(state.iterations() * body().size());
    state.SetItemsProcessed(state.iterations() * factCount);
}

void TurnStreamFraming_floor(benchmark::State &state)
{
    const QByteArray &bytes = body();
    for (auto _ : state) {
        qsizetype lines = 0;
        const char *at = bytes.constData();
        const char *const end = at + bytes.size();
        // After the final newline at equals end, and memchr over zero bytes returns null, which
        // stops the loop. Each event has three newlines, two for its lines and one for the blank
        // line, so lines ends at 300,000.
        while (const void *lf = std::memchr(at, '\n', size_t(end - at))) {
            ++lines;
            at = static_cast<const char *>(lf) + 1;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetItemsProcessed(state.iterations() * factCount);
}

void TurnStreamFraming_events(benchmark::State &state)
{
    const QByteArray &bytes = body();
    for (auto _ : state) {
        qsizetype events = 0;
        forEachFramedEvent(bytes, [&](QByteArrayView) { ++events; });
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetItemsProcessed(state.iterations() * factCount);
}

// Framing, fields and decoding as the turn runner reads a stream; decode
// turns one fact event's data into its sequence number.
template <typename Decode>
void readFacts(benchmark::State &state, Decode decode)
{
    const QByteArray &bytes = body();
    for (auto _ : state) {
        qint64 lastSeq = 0;
        forEachFramedEvent(bytes, [&](QByteArrayView text) {
            // Starts empty for each event, so a name never carries over to the next. The stream
            // puts the event line first; a field that comes before any known name is passed over.
            std::optional<TurnStreamEventName> name;
            for (const SSEField &field : sseFields(text)) {
                if (field.kind == SSEField::Kind::event)
                    name = turnStreamEventName(field.value);
                else if (name)
                    lastSeq = decode(*name, field.value);
            }
        });
        // Compares the last number read with the last one written. It stays 0 if no fact was
        // decoded at all, which also marks the run as failed.
        if (lastSeq != factCount)
            state.SkipWithError("facts lost");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetItemsProcessed(state.iterations() * factCount);
}

void TurnStream_facts(benchmark::State &state)
{
    readFacts(state, [](TurnStreamEventName name, QByteArrayView data) {
        // std::get throws if the decoded data is not a TurnFact, which holds here because the
        // stream consists of fact events alone.
        return std::get<TurnFact>(decodeTurnStreamData(name, data)).seq;
    });
}

// The same with every fact read through Qt's JSON parser.
void TurnStream_factsQt(benchmark::State &state)
{
    readFacts(state, [](TurnStreamEventName, QByteArrayView data) {
        // fromRawData wraps the view without copying it, so no copy is added to the time. The
        // bytes need to live only for this call, as just the number is kept.
        return json::decode<TurnFact>(QByteArray::fromRawData(data.data(), data.size())).seq;
    });
}

} // namespace

BENCHMARK(TurnStream_floor)->Name("TurnStream/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(TurnStream_facts)->Name("TurnStream/facts")->Unit(benchmark::kMillisecond);
BENCHMARK(TurnStream_factsQt)->Name("TurnStream/facts_qt")->Unit(benchmark::kMillisecond);
BENCHMARK(TurnStreamFraming_floor)->Name("TurnStreamFraming/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(TurnStreamFraming_events)->Name("TurnStreamFraming/events")->Unit(benchmark::kMillisecond);

// Going through Qt's parser may take twice as long as parsing the bare JSON, though it also frames
// the stream and fills the facts; the usual decoder may take no longer than that parsing. The two
// framing runs are there to compare by eye and have no target.
const quorell::bench::Targets turnStreamTargets{
    quorell::bench::atMostTimes("TurnStream/facts_qt", 2.0, "TurnStream/floor"),
    quorell::bench::atMostTimes("TurnStream/facts", 1.0, "TurnStream/floor"),
};
