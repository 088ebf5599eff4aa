/*
 * Works out the wording and load state around the memory sections on demand, keeping nothing of
 * its own. Page entries and unsaved work are asked of the view state, while the "About me" load is
 * read straight from the shared pages model. A retry runs among the state's own actions.
 */
#include "viewmodels/memory/MemorySectionHeads.h"

#include "viewmodels/assets/MemoryPagesModel.h"
#include "viewmodels/memory/MemoryPagesViewState.h"
#include "viewmodels/memory/MemoryPagesViewStateWork.h"

namespace quorell {

namespace {

QString memoryPageDescription(MemoryPage page)
{
    switch (page) {
    case MemoryPage::purpose:
        return QStringLiteral("The work this wyrle exists to do, and for whom.");
    case MemoryPage::people:
        return QStringLiteral("People this wyrle works with, and how to reach them.");
    case MemoryPage::howWeWork:
        return QStringLiteral("Rules and habits every agent here should follow.");
    case MemoryPage::facts:
        return QStringLiteral("Names, numbers and details worth getting right.");
    }
    return {};
}

} // namespace

QString MemorySectionHeads::introLine() const
{
    const QString rest = m_state.isDefaultWyrle()
        ? QStringLiteral(" reads the sections below, whichever model it runs on. Nothing in them leaves the wyrle.")
        : QStringLiteral(" reads this page, whichever model it runs on. Nothing on it leaves the wyrle.");
    return QStringLiteral("Every agent in ") + m_state.wyrleName() + rest;
}

// "About me" keeps its note whether or not it has entries. A page's description is only a
// placeholder: the first entry makes this return an empty string.
QString MemorySectionHeads::sectionNote(const MemorySection &section) const
{
    if (!section.page) {
        return QStringLiteral("This is about you. Every agent in ") + m_state.wyrleName()
            + QStringLiteral(" reads it, whichever model it runs on; your other wyrles don't.");
    }
    return m_state.hasEntries(section) ? QString() : memoryPageDescription(*section.page);
}

// Loading is inferred from absence: neither pages nor a failure are recorded under the "About me"
// key. It therefore also holds before a first load starts, and a failed load ends it.
bool MemorySectionHeads::aboutMeLoading(const MemorySection &section) const
{
    if (section.page)
        return false;
    const MemoryPagesModel &model = m_state.m_work->dependencies.model;
    return !model.chunksByWyrle().contains(MemoryPagesModel::aboutMeKey)
        && !model.loadFailed().contains(MemoryPagesModel::aboutMeKey);
}

bool MemorySectionHeads::aboutMeLoadFailed() const
{
    return m_state.m_work->dependencies.model.loadFailed().contains(MemoryPagesModel::aboutMeKey);
}

bool MemorySectionHeads::addHeadingEnabled(const MemorySection &section) const
{
    // Typed text anywhere on the screen blocks every add heading; otherwise only the section whose
    // add editor is already open refuses.
    return !m_state.hasUnsavedWork() && m_state.adding().addingTo() != section;
}

QString MemorySectionHeads::forgetActionLabel(const Memory &entry)
{
    return entry.savedDocumentId ? QStringLiteral("Remove Document from Memory…") : QStringLiteral("Forget");
}

void MemorySectionHeads::retryLoad(const std::optional<QString> &wyrleId)
{
    // The model joins a load of the same set already running.
    MemoryPagesModel &model = m_state.m_work->dependencies.model;
    m_state.m_work->actions.startNow([&model, wyrleId](CancellationToken) { return model.load(wyrleId); });
}

} // namespace quorell
