// JSON text parsed and decoded by Qt's backend and by the fast one: values
// and errors must be the same.
#include "base/json/BackendDifference.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString difference = quorell::json::backendDifference(bytes);
    quorell::fuzz::require(difference.isEmpty(), qPrintable(difference), QString::fromUtf8(bytes));
    return 0;
}
