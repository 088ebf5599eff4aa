// A turn stream's bytes framed in chunks and read as events. The chunked
// framer must agree, event for event and error for error, with a plain
// byte-at-a-time framing written from the rules; what it yields must read
// into fields and records without anything but a JSON error escaping.
#include "base/json/JSONError.h"
#include "fuzz/FuzzInput.h"
#include "models/turn/SSEEventByteFramer.h"
#include "models/turn/TurnStreamWireFormat.h"

#include <QtCore/QByteArrayView>

#include <vector>

namespace {

using namespace quorell;

enum class PlainStep { none, event, tooLarge, invalidUTF8 };

// The rules, one byte at a time, with nothing clever.
struct PlainFramer
{
    QByteArray bytes;
    qsizetype maximumBytes = 0;

    PlainStep append(char byte, QByteArray &event)
    {
        const qsizetype n = bytes.size();
        bytes.append(byte);
        if (n >= maximumBytes) {
            bytes.clear();
            return PlainStep::tooLarge;
        }
        if (n == 0)
            return PlainStep::none;
        qsizetype terminator = 0;
        if (bytes.endsWith("\n\n"))
            terminator = 2;
        else if (bytes.endsWith("\r\n\r\n"))
            terminator = 4;
        else
            return PlainStep::none;
        event = bytes.first(n + 1 - terminator);
        bytes.clear();
        if (!QByteArrayView(event).isValidUtf8())
            return PlainStep::invalidUTF8;
        return event.isEmpty() ? PlainStep::none : PlainStep::event;
    }
};

void readEvent(QByteArrayView text)
{
    for (const SSEField &field : sseFields(text)) {
        fuzz::require(!field.value.contains('\n') && !field.value.contains('\r'), "a field value holds a line break",
            QString::fromUtf8(text));
        if (field.kind != SSEField::Kind::data)
            continue;
        for (const auto name : {TurnStreamEventName::catchup, TurnStreamEventName::fact, TurnStreamEventName::replayed,
                 TurnStreamEventName::turnEvent}) {
            try {
                decodeTurnStreamData(name, field.value);
            } catch (const json::JSONError &) {
                // refused data
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte sets a small size limit, so the fuzzer reaches it; the
    // second how the body is cut into chunks.
    const qsizetype maximumBytes = 4 + data[0];
    uint32_t cut = data[1] | 1u;
    const QByteArray body(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    SSEEventByteFramer framer(maximumBytes);
    PlainFramer plain{{}, maximumBytes};
    // What the plain framer expects, in order.
    std::vector<std::pair<PlainStep, QByteArray>> expected;
    for (const char byte : body) {
        QByteArray event;
        const PlainStep step = plain.append(byte, event);
        if (step != PlainStep::none)
            expected.emplace_back(step, event);
    }

    std::size_t seen = 0;
    qsizetype offset = 0;
    while (offset < body.size()) {
        cut = cut * 1103515245u + 12345u;
        const qsizetype length = std::min<qsizetype>(body.size() - offset, 1 + (cut >> 16) % 64);
        QByteArrayView rest = QByteArrayView(body).sliced(offset, length);
        offset += length;
        while (!rest.isEmpty()) {
            PlainStep step = PlainStep::event;
            std::optional<QByteArrayView> text;
            try {
                text = framer.next(rest);
                if (!text)
                    continue;
            } catch (const SSEEventByteFramerError &error) {
                step = error.caseAs<sseframer::FrameTooLarge>() ? PlainStep::tooLarge : PlainStep::invalidUTF8;
                if (const auto *tooLarge = error.caseAs<sseframer::FrameTooLarge>())
                    fuzz::require(tooLarge->maximumBytes == maximumBytes, "the error names another limit");
            }
            fuzz::require(seen < expected.size(), "an event or error the rules do not give");
            fuzz::require(expected[seen].first == step, "another outcome than the rules give");
            if (text) {
                fuzz::require(*text == expected[seen].second, "another text than the rules give",
                    QString::fromUtf8(*text));
                readEvent(*text);
            }
            ++seen;
        }
    }
    fuzz::require(seen == expected.size(), "fewer events or errors than the rules give");
    fuzz::require(framer.pendingBytes() == plain.bytes.size(), "another number of pending bytes");
    return 0;
}
