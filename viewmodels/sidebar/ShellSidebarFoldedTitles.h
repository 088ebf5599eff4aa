#pragma once

#include "models/common/FoldedText.h"

#include <QtCore/QHash>
#include <QtCore/QString>

namespace quorell {

struct Thread;

// The title the sidebar's search reads of a thread: its own, else "Untitled".
QString searchedThreadTitle(const Thread &thread);

// Each thread's searched title folded for the search once, not at every
// keystroke; kept by thread id while the title stays the same. Main thread
// only.
class ShellSidebarFoldedTitles
{
public:
    const FoldedText &of(const Thread &thread);

private:
    struct Entry
    {
        QString title;
        FoldedText folded;
    };

    QHash<QString, Entry> m_entries;
};

} // namespace quorell
