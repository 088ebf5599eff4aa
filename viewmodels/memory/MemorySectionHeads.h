#pragma once

#include "models/memory/Memory.h"
#include "viewmodels/memory/MemorySection.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

class MemoryPagesViewState;

// What the memory screen shows above and beside its sections: the intro
// line, each section's note and "About me"'s load, whether a section's add
// heading is offered, a row's forget action, and the "Try again" of a failed
// set of pages. Part of MemoryPagesViewState; reads only its state.
class MemorySectionHeads
{
public:
    explicit MemorySectionHeads(MemoryPagesViewState &state)
        : m_state(state)
    {
    }

    QString introLine() const;
    // The description under a page's title, or "About me"'s personal text; empty when none shows.
    QString sectionNote(const MemorySection &section) const;
    bool aboutMeLoading(const MemorySection &section) const;
    bool aboutMeLoadFailed() const;
    bool addHeadingEnabled(const MemorySection &section) const;
    static QString forgetActionLabel(const Memory &entry);
    // "Try again" of a failed set of pages; none retries the personal pages.
    void retryLoad(const std::optional<QString> &wyrleId);

private:
    MemoryPagesViewState &m_state;
};

} // namespace quorell
