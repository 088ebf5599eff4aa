#include "viewmodels/sidebar/ShellSidebarFoldedTitles.h"

namespace quorell {

const FoldedText &ShellSidebarFoldedTitles::of(const QString &threadId, const QString &title)
{
    auto found = m_entries.find(threadId);
    if (found == m_entries.end())
        found = m_entries.emplace(threadId, Entry{title, FoldedText(title)});
    else if (found->title != title)
        *found = Entry{title, FoldedText(title)};
    return found->folded;
}

} // namespace quorell
