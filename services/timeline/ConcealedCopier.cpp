#include "services/timeline/ConcealedCopier.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/time/Clock.h"
#include "platform/clipboard/Clipboard.h"

namespace quorell::WorkspaceTimelineRendering {

ConcealedCopier::ConcealedCopier(Clipboard &clipboard, Clock &clock)
    : m_clipboard(clipboard)
    , m_clock(clock)
{
}

ConcealedCopier::~ConcealedCopier()
{
    // The wipe tasks end with the group and no longer touch this object.
    if (m_latestCopy)
        wipeIfUnchanged(*m_latestCopy);
}

bool ConcealedCopier::copyConcealed(const QString &text)
{
    if (!m_clipboard.setText(text, true))
        return false;
    const qint64 copied = m_clipboard.changeCount();
    m_latestCopy = copied;
    m_wipes.startLater([this, copied](CancellationToken token) -> QCoro::Task<void> {
        try {
            co_await m_clock.sleep(wipeDelay, token);
        } catch (const Cancelled &) {
            co_return; // the copier is gone and wiped as it went
        }
        wipeIfUnchanged(copied);
    });
    return true;
}

void ConcealedCopier::wipeIfUnchanged(qint64 changeCount)
{
    if (m_clipboard.changeCount() == changeCount)
        m_clipboard.clear();
}

} // namespace quorell::WorkspaceTimelineRendering
