#include "viewmodels/memory/MemoryPagesViewState.h"

#include "viewmodels/assets/MemoryPagesModel.h"
#include "viewmodels/memory/MemoryPagesViewStateWork.h"

namespace quorell {

namespace {

QString memoryPageDescription(MemoryPage page)
{
    switch (page) {
    case MemoryPage::purpose: return QStringLiteral("The work this wyrle exists to do, and for whom.");
    case MemoryPage::people: return QStringLiteral("People this wyrle works with, and how to reach them.");
    case MemoryPage::howWeWork: return QStringLiteral("Rules and habits every agent here should follow.");
    case MemoryPage::facts: return QStringLiteral("Names, numbers and details worth getting right.");
    }
    return {};
}

} // namespace

QString MemoryPagesViewState::introLine() const
{
    const QString rest = m_isDefaultWyrle
        ? QStringLiteral(" reads the sections below, whichever model it runs on. Nothing in them leaves the wyrle.")
        : QStringLiteral(" reads this page, whichever model it runs on. Nothing on it leaves the wyrle.");
    return QStringLiteral("Every agent in ") + m_wyrleName + rest;
}

QString MemoryPagesViewState::sectionNote(const MemorySection &section) const
{
    if (!section.page) {
        return QStringLiteral("This is about you. Every agent in ") + m_wyrleName
            + QStringLiteral(" reads it, whichever model it runs on; your other wyrles don't.");
    }
    return entries(section).isEmpty() ? memoryPageDescription(*section.page) : QString();
}

bool MemoryPagesViewState::aboutMeLoading(const MemorySection &section) const
{
    if (section.page)
        return false;
    const MemoryPagesModel &model = m_work->dependencies.model;
    return !model.chunksByWyrle().contains(MemoryPagesModel::aboutMeKey)
        && !model.loadFailed().contains(MemoryPagesModel::aboutMeKey);
}

bool MemoryPagesViewState::aboutMeLoadFailed() const
{
    return m_work->dependencies.model.loadFailed().contains(MemoryPagesModel::aboutMeKey);
}

bool MemoryPagesViewState::addHeadingEnabled(const MemorySection &section) const
{
    return !hasUnsavedWork() && m_addingTo != section;
}

QString MemoryPagesViewState::forgetActionLabel(const Memory &entry)
{
    return entry.savedDocumentId ? QStringLiteral("Remove Document from Memory…") : QStringLiteral("Forget");
}

void MemoryPagesViewState::retryLoad(const std::optional<QString> &wyrleId)
{
    // The model joins a load of the same set already running.
    MemoryPagesModel &model = m_work->dependencies.model;
    m_work->actions.startNow([&model, wyrleId](CancellationToken) { return model.load(wyrleId); });
}

} // namespace quorell
