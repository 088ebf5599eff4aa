/*
 * Gives the sidebar's search a folded title per thread, folding again only when the title has
 * changed.
 */
#include "viewmodels/sidebar/ShellSidebarFoldedTitles.h"

#include "models/workspace/Thread.h"

namespace quorell {

QString searchedThreadTitle(const Thread &thread)
{
    return thread.title.value_or(QStringLiteral("Untitled"));
}

const FoldedText &ShellSidebarFoldedTitles::of(const Thread &thread)
{
    QString title = searchedThreadTitle(thread);
    auto found = m_entries.find(thread.id);
    if (found == m_entries.end())
        found = m_entries.emplace(thread.id, Entry{title, FoldedText(title)});
    else if (found->title != title)
        *found = Entry{title, FoldedText(title)};
    // The reference points into the hash, so a later insert can invalidate it.
    return found->folded;
}

} // namespace quorell
