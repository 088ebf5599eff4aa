#pragma once

#include <QtCore/QtGlobal>

#include <functional>

namespace quorell {

// Runs run(begin, end) over [0, count) cut into ranges of about rangeSize
// items, each range once, on the calling thread and on as many as helpers of
// the global pool's idle threads, and returns once every range has run. The
// caller takes ranges too and a helper that starts late finds none left, so
// a busy pool makes it slower, never stuck. run must touch nothing shared but
// what it only reads, and what its own range writes. An exception from a
// range ends that range and is rethrown here: the first range's of those
// that threw, as a loop over the whole would meet it; ranges after it that
// had not begun are skipped.
void runInRanges(qsizetype count, qsizetype rangeSize, int helpers,
    const std::function<void(qsizetype begin, qsizetype end)> &run);

} // namespace quorell
