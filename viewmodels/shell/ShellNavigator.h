#pragma once

#include "base/notify/FieldNotifier.h"
#include "viewmodels/shell/CarriedPlace.h"
#include "base/async/TaskGroup.h"
#include "models/workspace/WorkspaceTab.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <optional>
#include <utility>

namespace quorell {

class AppState;
class Clock;
class Journeys;
class LastVisits;
class PlaceStore;
struct ShellSidebarItem;
enum class AnalyticsEntryPoint;
enum class AnalyticsSurface;
enum class SettingsPane;

// Where the desktop shell stands: the selected wyrle, the open place of each
// wyrle (none shows its overview), a person-level page shown in front, the
// previous visit of each wyrle and the people chosen for each new-thread
// draft. The views read it and drive it; bindings may write the published
// fields directly, and every write of one runs its change rule, so
// `placeGeneration` moves whenever the shown destination does. Slow work
// started for a destination keeps that generation and the sign-in epoch and
// drops its result once either moved on. It owns no view, sends nothing and
// stores nothing itself. Main thread only; the main content makes one per
// signed-in session.
class ShellNavigator final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // Records arrivals and answers them with the previous visit.
        LastVisits &visits;
        // The store behind `visits`, read again when a restore finds it unread.
        PlaceStore &placeStore;
        // `now` of every arrival.
        Clock &clock;
        // Selects the thread of an opened thread place; a forgotten wyrle leaves it.
        AppState &appState;
        Journeys &journeys;
        // The sign-in epoch, which moves at every sign-out and account change.
        std::function<qint64()> currentSignIn;
        // Told before each user navigation.
        std::function<void()> destinationChanged;
        // Forgets what streaming keeps for a thread whose wyrle is gone.
        std::function<void(const QString &threadId)> discardThreadState;
    };

    // A page of the person rather than of a wyrle, shown in front of it.
    struct PersonPlace
    {
        enum class Kind { settings, activity, onMe };

        Kind kind = Kind::activity;
        // The pane asked for; only settings has one.
        std::optional<WorkspaceTabType> pane{};

        static PersonPlace settings(std::optional<WorkspaceTabType> pane) { return {Kind::settings, std::move(pane)}; }
        static PersonPlace activity() { return {Kind::activity, std::nullopt}; }
        static PersonPlace onMe() { return {Kind::onMe, std::nullopt}; }

        friend bool operator==(const PersonPlace &a, const PersonPlace &b);
    };

    struct Surface
    {
        AnalyticsSurface surface;
        // Changes whenever the place changes within one surface.
        QString key;
        bool operator==(const Surface &) const = default;
    };

    // The published fields; changed(field) follows every write of one.
    enum class Field {
        selectedWyrleId,
        personPlace,
        personPlaceRequest,
        places,
        draftParticipantUserIds,
        previousVisits
    };
    Q_ENUM(Field)

    explicit ShellNavigator(Dependencies dependencies, QObject *parent = nullptr);
    ~ShellNavigator() override;

    // --- Published state -------------------------------------------------------

    const std::optional<QString> &selectedWyrleId() const { return m_selectedWyrleId; }
    // A change records an arrival at the new wyrle.
    void setSelectedWyrleId(std::optional<QString> wyrleId);
    const std::optional<PersonPlace> &personPlace() const { return m_personPlace; }
    void setPersonPlace(std::optional<PersonPlace> place);
    // How often a person place was asked for, the same one again included.
    qint64 personPlaceRequest() const { return m_personPlaceRequest; }
    // Wyrle id to its open place.
    const QHash<QString, WorkspaceTab> &places() const { return m_places; }
    void setPlaces(QHash<QString, WorkspaceTab> places);
    // Wyrle id to the people chosen for its new-thread draft; never an empty set.
    const QHash<QString, QSet<QString>> &draftParticipantUserIds() const { return m_draftParticipantUserIds; }
    void setDraftParticipantUserIds(QHash<QString, QSet<QString>> participants);
    // Wyrle id to the visit before the current one.
    const QHash<QString, QDateTime> &previousVisits() const { return m_previousVisits; }
    void setPreviousVisits(QHash<QString, QDateTime> visits);

    // --- Plain state ------------------------------------------------------------

    qint64 placeGeneration() const { return m_placeGeneration; }
    // True from adopting the other layout's place until the next user navigation.
    bool keepsKeyboardDown() const { return m_keepsKeyboardDown; }
    // Set by the shell before it opens an agent form from a link.
    const std::optional<AnalyticsEntryPoint> &agentFormLinkEntryPoint() const { return m_agentFormLinkEntryPoint; }
    void setAgentFormLinkEntryPoint(std::optional<AnalyticsEntryPoint> entryPoint);
    // The settings pane shown while the person place is the settings.
    const std::optional<SettingsPane> &settingsPathPane() const { return m_settingsPathPane; }
    void setSettingsPathPane(std::optional<SettingsPane> pane);
    // The scene left the active phase since the last arrival.
    bool wasInactive() const { return m_wasInactive; }
    void setWasInactive(bool inactive) { m_wasInactive = inactive; }

    // --- Queries -----------------------------------------------------------------

    std::optional<WorkspaceTab> currentPlace() const;
    std::optional<Surface> currentSurface() const;
    // The selected wyrle with its open thread; a person place is not carried.
    std::optional<CarriedPlace> carriedPlace() const;

    // --- Navigation ----------------------------------------------------------------

    // Selecting another wyrle opens it on its overview; the selected one keeps its place.
    void selectWyrle(const QString &wyrleId);
    void openPlace(const WorkspaceTab &tab, const QString &wyrleId);
    void openOverview();
    void openPersonPlace(const PersonPlace &place);
    // After the wyrle list loaded: the account's last opened wyrle when it is
    // valid, else the fallback; nothing when the selection is valid.
    void restoreSelection(const QString &fallbackWyrleId, const QSet<QString> &validWyrleIds);
    // A question from an overview opens its thread only if the user stayed put.
    QUuid askOverview();
    void answerOverview(const Thread &thread, const QUuid &askId);

    // --- Places of a wyrle ------------------------------------------------------------

    void openSection(const ShellSidebarItem &item);
    void openDraftThread(const QSet<QString> &participantUserIds);
    // The draft's first message made `thread`.
    void promoteDraftThread(const Thread &thread);
    // A sub-page closed itself: back to its parent page, else the overview.
    void leavePlace(const WorkspaceTab &tab);
    static std::optional<WorkspaceTab> parentPlace(const WorkspaceTabType &type, const QString &wyrleId);
    // Keeps an open thread place's record current.
    void refreshThread(const Thread &thread);
    void closeThread(const QString &threadId);
    // After a wyrle was deleted; the replacement is selected in its place.
    void forgetWyrle(const QString &wyrleId, const std::optional<QString> &replacementWyrleId);
    // The scene became active: a new visit when it had been away.
    void noteBecameActive();

    // --- The other layout ---------------------------------------------------------------

    // Lands where the other layout stood, its previous visit included, without
    // recording an arrival.
    void adoptCarriedPlace(const CarriedPlace &place);

Q_SIGNALS:
    void changed(ShellNavigator::Field field);

private:
    struct OverviewAsk
    {
        QUuid id;
        std::optional<QString> wyrleId;
        qint64 generation = 0;
        qint64 signIn = 0;
    };

    // keepsKeyboardDown off, destinationChanged, and with `supersede` the
    // pending wyrle-opening interval ends.
    void beginUserNavigation(bool supersede);
    void setPlace(const QString &wyrleId, const WorkspaceTab &tab);
    void removePlace(const QString &wyrleId);
    void recordArrival(const QString &wyrleId);
    void setPreviousVisit(const QString &wyrleId, const std::optional<QDateTime> &visit);
    void placeStoreDidRead();
    // Titled "Untitled" when the thread has no title.
    static WorkspaceTab threadPlace(const Thread &thread);
    void advancePlaceGeneration();

    FieldNotifier<ShellNavigator, Field> m_notifier{*this, &ShellNavigator::changed};
    Dependencies m_deps;

    std::optional<QString> m_selectedWyrleId;
    bool m_recordsArrival = true;
    std::optional<PersonPlace> m_personPlace;
    qint64 m_personPlaceRequest = 0;
    QHash<QString, WorkspaceTab> m_places;
    QHash<QString, QSet<QString>> m_draftParticipantUserIds;
    QHash<QString, QDateTime> m_previousVisits;
    qint64 m_placeGeneration = 0;
    std::optional<AnalyticsEntryPoint> m_agentFormLinkEntryPoint;
    bool m_keepsKeyboardDown = false;
    std::optional<OverviewAsk> m_overviewAsk;
    bool m_wasInactive = false;
    std::optional<SettingsPane> m_settingsPathPane;

    TaskGroup m_tasks;
};

} // namespace quorell
