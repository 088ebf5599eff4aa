// redactedForDisplay over any text and limit: the result keeps to the limit,
// and a planted "token=<secret>" pair never shows.
#include "base/text/Graphemes.h"
#include "fuzz/FuzzInput.h"
#include "models/turn/DisplayRedaction.h"

#include <algorithm>

namespace {
const QString displaySecret = QStringLiteral("Zq7Xw2Lp9Rt4Vn8K");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace quorell;
    if (size < 1)
        return 0;
    // The ellipsis alone is the shortest shortened text, so limits start at 1.
    const qsizetype limit = std::max<qsizetype>(1, data[0]);
    const QString input = fuzz::utf16Text(data + 1, size - 1);

    const QString shown = redactedForDisplay(input, limit);
    fuzz::require(text::graphemeCount(shown) <= limit, "longer than its limit", input);

    const qsizetype middle = input.size() / 2;
    const QString planted = input.left(middle) + QStringLiteral(" token=") + displaySecret + u' ' + input.mid(middle);
    // A limit large enough that the secret would show whole if it were not masked.
    const QString shownPlanted = redactedForDisplay(planted, 4096);
    fuzz::require(!shownPlanted.contains(displaySecret), "the planted secret is shown", planted);
    return 0;
}
