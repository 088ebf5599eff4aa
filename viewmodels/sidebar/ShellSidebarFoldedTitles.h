#pragma once

#include "models/common/FoldedText.h"

#include <QtCore/QHash>
#include <QtCore/QString>

namespace quorell {

// Each thread's title folded for the search once, not at every keystroke;
// kept by thread id while the title stays the same. Main thread only.
class ShellSidebarFoldedTitles
{
public:
    const FoldedText &of(const QString &threadId, const QString &title);

private:
    struct Entry
    {
        QString title;
        FoldedText folded;
    };

    QHash<QString, Entry> m_entries;
};

} // namespace quorell
