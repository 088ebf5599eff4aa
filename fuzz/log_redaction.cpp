// The log line formatter over any message, with a "token=<secret>" pair
// planted between two fuzzed halves: the secret never reaches the line.
#include "fuzz/FuzzInput.h"
#include "platform/logging/MessageHandler.h"

namespace {
const QString plantedSecret = QStringLiteral("Zq7Xw2Lp9Rt4Vn8K");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace quorell;
    const QString input = fuzz::utf16Text(data, size);
    const qsizetype middle = input.size() / 2;
    const QString message = input.left(middle) + QStringLiteral(" token=") + plantedSecret + u' ' + input.mid(middle);

    const QByteArray line = formatLogLine(QtWarningMsg, "quorell.fuzz", message);
    fuzz::require(line.endsWith('\n'), "the log line does not end in a line break", message);
    fuzz::require(!line.contains(plantedSecret.toUtf8()), "the planted secret is in the log line", message);
    formatLogLine(QtDebugMsg, "quorell.fuzz", input);
    return 0;
}
