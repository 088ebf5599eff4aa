// JSON text read as records and as any JSON value. What reads must write, and
// what it writes must read back to the same text.
#include "base/error/Error.h"
#include "base/json/Document.h"
#include "fuzz/FuzzInput.h"
#include "models/common/AnyJSONValue.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"

namespace {

template <typename T>
void roundTrip(const QByteArray &bytes)
{
    using namespace quorell;
    QByteArray written;
    try {
        written = json::encode(json::decode<T>(bytes));
    } catch (const Error &) {
        return; // refused input
    }
    // A second pass must change nothing: dates and numbers settle on the first.
    QByteArray rewritten;
    try {
        rewritten = json::encode(json::decode<T>(written));
    } catch (const Error &) {
        fuzz::require(false, "its own output does not read back", QString::fromUtf8(written));
    }
    fuzz::require(rewritten == written, "writing what it wrote changes the text", QString::fromUtf8(written));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    roundTrip<quorell::Wyrle>(bytes);
    roundTrip<quorell::Thread>(bytes);
    roundTrip<QList<quorell::Thread>>(bytes);
    roundTrip<quorell::AnyJSONValue>(bytes);
    return 0;
}
