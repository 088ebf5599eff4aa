/*
 * Moves the shell between wyrles, the place open in each, and person-level pages. User navigations
 * such as openPlace go through beginUserNavigation first, then write state through the setters,
 * which store the value, advance the place generation if the shown destination moved, and notify
 * last. Selecting a different wyrle also records an arrival, and the visit it answers with lands
 * in m_previousVisits. askOverview saves the generation and the sign-in epoch, and answerOverview
 * opens the thread while both still match.
 */
#include "viewmodels/shell/ShellNavigator.h"

#include "base/time/Clock.h"
#include "models/navigation/SettingsPane.h"
#include "services/analytics/AnalyticsSurface.h"
#include "services/appstate/AppState.h"
#include "services/journeys/Journeys.h"
#include "services/place/LastVisits.h"
#include "services/place/PlaceStore.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

// Same tab id or both absent: the destination did not move.
bool samePlace(const WorkspaceTab *a, const WorkspaceTab *b)
{
    if (!a || !b)
        return !a && !b;
    return a->id() == b->id();
}

// The pointer leads into the given hash, so it holds only until that hash changes. Null covers
// both no wyrle id and a wyrle without an entry, which is how an overview is represented.
const WorkspaceTab *entryOf(const QHash<QString, WorkspaceTab> &places, const std::optional<QString> &wyrleId)
{
    if (!wyrleId)
        return nullptr;
    const auto it = places.constFind(*wyrleId);
    return it == places.cend() ? nullptr : &*it;
}

} // namespace

// The pane counts for settings alone: two activity places are equal whatever their panes hold,
// while settings on two different panes are two destinations.
bool operator==(const ShellNavigator::PersonPlace &a, const ShellNavigator::PersonPlace &b)
{
    if (a.kind != b.kind)
        return false;
    return a.kind != ShellNavigator::PersonPlace::Kind::settings || a.pane == b.pane;
}

ShellNavigator::ShellNavigator(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // The callback can outlive the navigator, so it holds a QPointer, which turns null on
    // destruction and makes a late read do nothing.
    m_deps.visits.registerPlaceReadOwner(this, [self = QPointer<ShellNavigator>(this)] {
        if (self)
            self->placeStoreDidRead();
    });
}

ShellNavigator::~ShellNavigator() = default;

// --- Published state and its change rules ------------------------------------

void ShellNavigator::setSelectedWyrleId(std::optional<QString> wyrleId)
{
    // Compared before the assignment overwrites the old id. An unchanged id still notifies below,
    // but advances no generation and records no arrival.
    const bool moved = wyrleId != m_selectedWyrleId;
    m_selectedWyrleId = std::move(wyrleId);
    if (moved) {
        advancePlaceGeneration();
        // adoptCarriedPlace switches m_recordsArrival off around its call, and clearing the
        // selection has no wyrle to arrive at.
        if (m_recordsArrival && m_selectedWyrleId)
            recordArrival(*m_selectedWyrleId);
    }
    m_notifier.notify(Field::selectedWyrleId);
}

void ShellNavigator::setPersonPlace(std::optional<PersonPlace> place)
{
    const bool moved = place != m_personPlace;
    m_personPlace = std::move(place);
    if (moved)
        advancePlaceGeneration();
    m_notifier.notify(Field::personPlace);
}

void ShellNavigator::setPlaces(QHash<QString, WorkspaceTab> places)
{
    // Only the selected wyrle's entry is on screen; a new record of the same
    // page (a renamed thread) is no move.
    const bool moved =
        m_selectedWyrleId && !samePlace(entryOf(m_places, m_selectedWyrleId), entryOf(places, m_selectedWyrleId));
    // The old and new entries have to be compared before this replaces the hash. With wyrle "a"
    // selected, a new entry for "b" leaves the generation alone, while removing the entry of "a"
    // advances it.
    m_places = std::move(places);
    if (moved)
        advancePlaceGeneration();
    m_notifier.notify(Field::places);
}

void ShellNavigator::setDraftParticipantUserIds(QHash<QString, QSet<QString>> participants)
{
    m_draftParticipantUserIds = std::move(participants);
    m_notifier.notify(Field::draftParticipantUserIds);
}

void ShellNavigator::setPreviousVisits(QHash<QString, QDateTime> visits)
{
    m_previousVisits = std::move(visits);
    m_notifier.notify(Field::previousVisits);
}

void ShellNavigator::setAgentFormLinkEntryPoint(std::optional<AnalyticsEntryPoint> entryPoint)
{
    m_agentFormLinkEntryPoint = entryPoint;
}

void ShellNavigator::setSettingsPathPane(std::optional<SettingsPane> pane)
{
    m_settingsPathPane = pane;
}

void ShellNavigator::setPlace(const QString &wyrleId, const WorkspaceTab &tab)
{
    // Edits a copy and hands it to setPlaces, so a change to one entry passes the same move check
    // and notification as a full write.
    QHash<QString, WorkspaceTab> places = m_places;
    places.insert(wyrleId, tab);
    setPlaces(std::move(places));
}

void ShellNavigator::removePlace(const QString &wyrleId)
{
    QHash<QString, WorkspaceTab> places = m_places;
    places.remove(wyrleId);
    setPlaces(std::move(places));
}

void ShellNavigator::setPreviousVisit(const QString &wyrleId, const std::optional<QDateTime> &visit)
{
    QHash<QString, QDateTime> visits = m_previousVisits;
    // No visit removes the entry, so a wyrle without a previous visit is absent from the hash
    // rather than stored with an invalid date.
    if (visit)
        visits.insert(wyrleId, *visit);
    else
        visits.remove(wyrleId);
    setPreviousVisits(std::move(visits));
}

void ShellNavigator::recordArrival(const QString &wyrleId)
{
    setPreviousVisit(wyrleId, m_deps.visits.arriveAtWyrle(wyrleId, m_deps.clock.now()).lastVisit);
}

WorkspaceTab ShellNavigator::threadPlace(const Thread &thread)
{
    return *WorkspaceTab::from(WorkspaceTabType::thread(thread));
}

void ShellNavigator::advancePlaceGeneration()
{
    ++m_placeGeneration;
}

// --- Queries -------------------------------------------------------------------

std::optional<WorkspaceTab> ShellNavigator::currentPlace() const
{
    if (const WorkspaceTab *tab = entryOf(m_places, m_selectedWyrleId))
        return *tab;
    return std::nullopt;
}

// A person place hides the wyrle behind it, so settings with no known pane give no surface instead
// of falling back to the wyrle. Keys follow the place: wyrle "w1" on its overview gives "w1", and
// with tab "t9" open it gives "w1|t9".
std::optional<ShellNavigator::Surface> ShellNavigator::currentSurface() const
{
    if (m_personPlace) {
        switch (m_personPlace->kind) {
        case PersonPlace::Kind::activity:
            return Surface{AnalyticsSurface::activity, QStringLiteral("activity")};
        case PersonPlace::Kind::onMe:
            return Surface{AnalyticsSurface::onMe, QStringLiteral("on_me")};
        case PersonPlace::Kind::settings:
            if (!m_settingsPathPane)
                return std::nullopt;
            return Surface{surfaceForSettingsPane(*m_settingsPathPane), QStringLiteral("settings")};
        }
    }
    if (!m_selectedWyrleId)
        return std::nullopt;
    const WorkspaceTab *tab = entryOf(m_places, m_selectedWyrleId);
    if (!tab)
        return Surface{AnalyticsSurface::overview, *m_selectedWyrleId};
    const std::optional<AnalyticsSurface> surface = surfaceForTab(tab->type());
    if (!surface)
        return std::nullopt;
    return Surface{*surface, *m_selectedWyrleId + QLatin1Char('|') + tab->id()};
}

// --- Navigation ------------------------------------------------------------------

void ShellNavigator::beginUserNavigation(bool supersede)
{
    m_keepsKeyboardDown = false;
    m_deps.destinationChanged();
    if (supersede)
        m_deps.journeys.supersedeOpenWyrle();
}

void ShellNavigator::selectWyrle(const QString &wyrleId)
{
    // Passes false because picking the selected wyrle again must leave its pending opening
    // interval running.
    beginUserNavigation(false);
    // Read before the setter runs, after which the two ids would match every time.
    const bool alreadySelected = m_selectedWyrleId == wyrleId;
    setSelectedWyrleId(wyrleId);
    setPersonPlace(std::nullopt);
    if (alreadySelected)
        return;
    m_deps.journeys.beginOpenWyrle(wyrleId);
    // Drops the place left from an earlier stay, so the wyrle opens on its overview.
    removePlace(wyrleId);
}

// One call can advance the generation up to three times: going from activity in front of wyrle "a"
// to a new tab in "b" counts the wyrle, the person place and the tab. Compare generations for
// equality and don't read the difference as a number of navigations.
void ShellNavigator::openPlace(const WorkspaceTab &tab, const QString &wyrleId)
{
    beginUserNavigation(true);
    setSelectedWyrleId(wyrleId);
    setPersonPlace(std::nullopt);
    setPlace(wyrleId, tab);
    if (const Thread *thread = tab.type().threadPayload())
        m_deps.appState.selectThread(*thread);
}

void ShellNavigator::openOverview()
{
    beginUserNavigation(true);
    setPersonPlace(std::nullopt);
    if (m_selectedWyrleId)
        removePlace(*m_selectedWyrleId);
}

void ShellNavigator::openPersonPlace(const PersonPlace &place)
{
    beginUserNavigation(true);
    setPersonPlace(place);
    // Counts repeats too: asking for the same settings page again leaves m_personPlace equal, and
    // this number is what tells the two requests apart.
    ++m_personPlaceRequest;
    m_notifier.notify(Field::personPlaceRequest);
    // Settings without a pane, like the other person places, clear the path pane, so
    // currentSurface has no settings surface until setSettingsPathPane supplies one.
    m_settingsPathPane =
        place.kind == PersonPlace::Kind::settings && place.pane ? settingsPane(*place.pane) : std::nullopt;
}

void ShellNavigator::restoreSelection(const QString &fallbackWyrleId, const QSet<QString> &validWyrleIds)
{
    if (m_selectedWyrleId && validWyrleIds.contains(*m_selectedWyrleId))
        return;
    const std::optional<QString> stored = m_deps.visits.storedLastWyrleId();
    // With "a" stored and "b" as fallback, "a" wins if it is among the valid ids, otherwise "b" is
    // taken without being checked against them.
    const QString chosen = stored && validWyrleIds.contains(*stored) ? *stored : fallbackWyrleId;
    setSelectedWyrleId(chosen);
    removePlace(chosen);
    // With a person place in front the wyrle isn't on screen, so no opening interval starts.
    if (!m_personPlace)
        m_deps.journeys.beginOpenWyrle(chosen);
    if (!m_deps.visits.isReadyForCurrentAccount()) {
        // A read reaches the navigator through placeStoreDidRead; a failed
        // one leaves the store unread, and the visits retry on their own.
        m_tasks.startNow([&store = m_deps.placeStore](CancellationToken) -> QCoro::Task<void> {
            try {
                co_await store.refresh();
            } catch (...) {
            }
        });
    }
}

QUuid ShellNavigator::askOverview()
{
    const QUuid id = QUuid::createUuid();
    m_keepsKeyboardDown = false;
    m_deps.destinationChanged();
    // Has to come before the snapshot: at generation 4 this makes it 5 and the ask stores 5, so a
    // later move to 6 makes the answer stale.
    advancePlaceGeneration();
    m_overviewAsk = OverviewAsk{id, m_selectedWyrleId, m_placeGeneration, m_deps.currentSignIn()};
    return id;
}

void ShellNavigator::answerOverview(const Thread &thread, const QUuid &askId)
{
    // A mismatch returns without clearing the ask, so a late answer to an older question can't
    // cancel the newer one. An ask made with no wyrle selected never opens a thread.
    if (!m_overviewAsk || m_overviewAsk->id != askId || m_deps.currentSignIn() != m_overviewAsk->signIn
        || !thread.wyrleId || !m_overviewAsk->wyrleId || *m_overviewAsk->wyrleId != *thread.wyrleId
        || m_placeGeneration != m_overviewAsk->generation)
        return;
    // Cleared before navigating, so a second answer with the same id finds no ask and opens
    // nothing.
    m_overviewAsk.reset();
    openPlace(threadPlace(thread), *thread.wyrleId);
}

} // namespace quorell
