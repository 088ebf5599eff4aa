// SVG path data of any text: no crash, and what comes back is either nothing
// or an outline that starts with a move, stays finite and grows at most four
// curves a command.
#include "base/svg/PathData.h"
#include "fuzz/FuzzInput.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace quorell;
    using Kind = svg::PathSegment::Kind;
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<svg::PathSegment> segments = svg::parsePathData(input);
    if (segments.isEmpty())
        return 0;
    fuzz::require(segments.front().kind == Kind::moveTo, "an outline that does not start with a move", input);
    fuzz::require(segments.size() <= 4 * input.size(), "more segments than the commands allow", input);
    for (const svg::PathSegment &segment : segments) {
        for (const QPointF point : {segment.control1, segment.control2, segment.to}) {
            fuzz::require(std::isfinite(point.x()) && std::isfinite(point.y()), "a point that is not finite", input);
        }
    }
    return 0;
}
