#pragma once

#include "base/async/TaskGroup.h"

#include <QtCore/QString>

#include <chrono>
#include <optional>

namespace quorell {

class Clipboard;
class Clock;

namespace WorkspaceTimelineRendering {

// Puts secrets (a freshly created key) on the clipboard marked as concealed
// and wipes them after a minute unless something else was copied meanwhile.
// Made once by the composition root, so that a wipe outlives the screen that
// copied. Main thread only.
class ConcealedCopier
{
public:
    static constexpr std::chrono::seconds wipeDelay{60};

    ConcealedCopier(Clipboard &clipboard, Clock &clock);
    ConcealedCopier(const ConcealedCopier &) = delete;
    ConcealedCopier &operator=(const ConcealedCopier &) = delete;
    // A copy whose minute has not passed is wiped now if it is still there.
    ~ConcealedCopier();

    // False when the clipboard did not take the text; then nothing is wiped
    // later either.
    bool copyConcealed(const QString &text);

private:
    void wipeIfUnchanged(qint64 changeCount);

    Clipboard &m_clipboard;
    Clock &m_clock;
    // The clipboard's change count right after our latest copy.
    std::optional<qint64> m_latestCopy;
    TaskGroup m_wipes;
};

} // namespace WorkspaceTimelineRendering

} // namespace quorell
