// The places inside a wyrle, the way back from them, what happens when a
// thread or a wyrle goes away, and the visits recorded on the way.

#include "viewmodels/shell/ShellNavigator.h"

#include "base/time/Clock.h"
#include "models/navigation/ShellSidebarItem.h"
#include "services/appstate/AppState.h"
#include "services/journeys/Journeys.h"
#include "services/place/LastVisits.h"

namespace quorell {

namespace {

// Maps a sidebar section to the tab it opens. No value means the item isn't a section, and
// openSection then leaves everything as it is.
std::optional<WorkspaceTab> sectionPlace(ShellSidebarItem::Kind kind, const QString &wyrleId)
{
    using K = ShellSidebarItem::Kind;
    switch (kind) {
    case K::tasks:
        return WorkspaceTab::from(WorkspaceTabType::tasks(wyrleId));
    case K::memory:
        return WorkspaceTab::from(WorkspaceTabType::memoryList(wyrleId));
    case K::agents:
        return WorkspaceTab::from(WorkspaceTabType::wyrleAgents(wyrleId));
    case K::people:
        return WorkspaceTab::from(WorkspaceTabType::wyrlePeople(wyrleId));
    case K::assets:
        return WorkspaceTab::from(WorkspaceTabType::assets(wyrleId));
    // This tab and the automations one are built without a wyrle id, yet openSection still files
    // them under the selected wyrle.
    case K::connectedApps:
        return WorkspaceTab::from(WorkspaceTabType::connectedApps());
    case K::automations:
        return WorkspaceTab::from(WorkspaceTabType::scheduledTasks());
    case K::thread:
    case K::overview:
    case K::activity:
    case K::onMe:
        break;
    }
    return std::nullopt;
}

// Accepts a null tab, and answers false for it as for a tab that holds no thread.
bool isThreadPlaceOf(const WorkspaceTab *tab, const QString &threadId)
{
    const Thread *thread = tab ? tab->type().threadPayload() : nullptr;
    return thread && thread->id == threadId;
}

} // namespace

void ShellNavigator::openSection(const ShellSidebarItem &item)
{
    if (!m_selectedWyrleId)
        return;
    if (item.kind == ShellSidebarItem::Kind::overview) {
        openOverview();
        return;
    }
    // Threads and person places have operations of their own.
    const QString wyrleId = *m_selectedWyrleId;
    if (const std::optional<WorkspaceTab> tab = sectionPlace(item.kind, wyrleId))
        openPlace(*tab, wyrleId);
}

void ShellNavigator::openDraftThread(const QSet<QString> &participantUserIds)
{
    if (!m_selectedWyrleId)
        return;
    const QString wyrleId = *m_selectedWyrleId;
    QHash<QString, QSet<QString>> participants = m_draftParticipantUserIds;
    if (participantUserIds.isEmpty())
        participants.remove(wyrleId);
    else
        participants.insert(wyrleId, participantUserIds);
    // Published before the draft opens, so the chosen people are already in place when the draft's
    // page is shown.
    setDraftParticipantUserIds(std::move(participants));
    openPlace(*WorkspaceTab::from(WorkspaceTabType::draftThread(wyrleId)), wyrleId);
}

// The chosen people are dropped whenever the thread has a wyrle, even if the user has left the
// draft. The place is swapped for the thread only while the draft is still that wyrle's open
// place, so a page opened meanwhile stays.
void ShellNavigator::promoteDraftThread(const Thread &thread)
{
    if (!thread.wyrleId)
        return;
    const QString wyrleId = *thread.wyrleId;
    QHash<QString, QSet<QString>> participants = m_draftParticipantUserIds;
    participants.remove(wyrleId);
    setDraftParticipantUserIds(std::move(participants));
    const auto entry = m_places.constFind(wyrleId);
    if (entry == m_places.cend() || entry->type().kind() != WorkspaceTabType::Kind::draftThread)
        return;
    setPlace(wyrleId, threadPlace(thread));
    // Under a person place the thread waits unselected until the user comes back.
    if (m_selectedWyrleId == wyrleId && !m_personPlace)
        m_deps.appState.selectThread(thread);
}

void ShellNavigator::leavePlace(const WorkspaceTab &tab)
{
    if (!m_selectedWyrleId)
        return;
    const auto entry = m_places.constFind(*m_selectedWyrleId);
    // A page that closes after the user has moved on no longer matches the open entry, and must
    // not take its successor away.
    if (entry == m_places.cend() || entry->id() != tab.id())
        return;
    beginUserNavigation(true);
    const QString wyrleId = *m_selectedWyrleId;
    if (const std::optional<WorkspaceTab> parent = parentPlace(tab.type(), wyrleId))
        setPlace(wyrleId, *parent);
    else
        removePlace(wyrleId);
}

// Gives the page one level up, or no value when the way back is the overview. An addRole tab for
// "w2" leads to the agents of "w2" whatever wyrle is passed in, while editRole depends on the
// passed one.
std::optional<WorkspaceTab> ShellNavigator::parentPlace(const WorkspaceTabType &type, const QString &wyrleId)
{
    using K = WorkspaceTabType::Kind;
    switch (type.kind()) {
    case K::wyrleSettings:
        return WorkspaceTab::from(WorkspaceTabType::hub(*type.wyrleId()));
    // An agent's form names no wyrle: its list is the one of the wyrle it was opened in.
    case K::editRole:
        return WorkspaceTab::from(WorkspaceTabType::wyrleAgents(wyrleId));
    case K::addRole:
        return WorkspaceTab::from(WorkspaceTabType::wyrleAgents(*type.wyrleId()));
    default:
        return std::nullopt;
    }
}

void ShellNavigator::refreshThread(const Thread &thread)
{
    if (!thread.wyrleId)
        return;
    const auto entry = m_places.constFind(*thread.wyrleId);
    // An entry now on another page or thread is left alone, so a refresh never brings a thread
    // back into view.
    if (entry == m_places.cend() || !isThreadPlaceOf(&*entry, thread.id))
        return;
    setPlace(*thread.wyrleId, threadPlace(thread));
}

void ShellNavigator::closeThread(const QString &threadId)
{
    // removePlace replaces m_places on each hit, so the loop walks a copy whose iterators and keys
    // stay valid. Every wyrle is checked, and those showing the thread fall back to their
    // overview.
    const QHash<QString, WorkspaceTab> before = m_places;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (isThreadPlaceOf(&it.value(), threadId))
            removePlace(it.key());
    }
}

void ShellNavigator::forgetWyrle(const QString &wyrleId, const std::optional<QString> &replacementWyrleId)
{
    // The thread id is read from the entry, so this has to happen before removePlace drops it.
    if (const auto entry = m_places.constFind(wyrleId); entry != m_places.cend()) {
        if (const Thread *thread = entry->type().threadPayload())
            m_deps.discardThreadState(thread->id);
    }
    removePlace(wyrleId);
    QHash<QString, QSet<QString>> participants = m_draftParticipantUserIds;
    participants.remove(wyrleId);
    setDraftParticipantUserIds(std::move(participants));

    // When another wyrle is selected, the selection stays and no arrival is recorded. Otherwise
    // the replacement is selected, which records an arrival there, and its old place is dropped so
    // it opens on its overview. Without a replacement nothing is selected.
    if (m_selectedWyrleId == wyrleId) {
        m_deps.journeys.supersedeOpenWyrle();
        setSelectedWyrleId(replacementWyrleId);
        if (replacementWyrleId)
            removePlace(*replacementWyrleId);
    }
    AppState &appState = m_deps.appState;
    // AppState keeps a selection of its own, which may differ from the navigator's, so it is
    // checked separately.
    if (appState.selectedWyrle() && appState.selectedWyrle()->id == wyrleId)
        appState.setSelectedWyrle(std::nullopt);
    // A selected thread that names no wyrle compares unequal and stays selected.
    if (appState.selectedThread() && appState.selectedThread()->wyrleId == wyrleId)
        appState.setSelectedThread(std::nullopt);
}

void ShellNavigator::noteBecameActive()
{
    if (!m_wasInactive)
        return;
    // Cleared at once, so two activations after one absence record a single arrival. With no wyrle
    // selected, the absence is used up without a record.
    m_wasInactive = false;
    if (m_selectedWyrleId)
        recordArrival(*m_selectedWyrleId);
}

// Called through the callback registered in the constructor. An arrival recorded before the store
// was read may lack its previous visit, and this fills it in. No answer leaves the present entry
// untouched.
void ShellNavigator::placeStoreDidRead()
{
    if (!m_selectedWyrleId)
        return;
    const std::optional<LastVisits::DeferredArrival> arrival = m_deps.visits.reArriveAtPresentWyrle(m_deps.clock.now());
    if (arrival)
        setPreviousVisit(*m_selectedWyrleId, arrival->lastVisit);
}

} // namespace quorell
