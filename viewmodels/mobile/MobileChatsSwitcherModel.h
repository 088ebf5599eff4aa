#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "viewmodels/sidebar/ConversationActivity.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <utility>
#include <variant>

namespace quorell {

class ActivityBadgeStore;
class AnalyticsService;
class BackendUser;
class MobileChatsViewModel;
class PlaceStore;
class TaskGroup;

// What the chats tab does once its wyrle switcher has closed.
struct MobileChatsSwitcherFollowUp
{
    // The AI-connections page, reported with the entry point it came from.
    struct ProviderKeys
    {
        AnalyticsEntryPoint entryPoint = AnalyticsEntryPoint::unknown;
        friend bool operator==(const ProviderKeys &, const ProviderKeys &) = default;
    };
    struct CreateWyrle
    {
        friend bool operator==(const CreateWyrle &, const CreateWyrle &) = default;
    };
    // The settings list.
    struct Settings
    {
        friend bool operator==(const Settings &, const Settings &) = default;
    };

    std::variant<ProviderKeys, CreateWyrle, Settings> action;
    friend bool operator==(const MobileChatsSwitcherFollowUp &, const MobileChatsSwitcherFollowUp &) = default;
};

// The chats tab's wyrle switcher, without painting: its button's title and
// its sheet's rows, and what the sheet sends. Made by the tab's root model,
// which it shares the chats view model and the running work with. Main
// thread only.
class MobileChatsSwitcherModel final : public QObject
{
    Q_OBJECT

public:
    using FollowUp = MobileChatsSwitcherFollowUp;

    struct Dependencies
    {
        MobileChatsViewModel &chats;
        PlaceStore &placeStore;
        ActivityBadgeStore &badges;
        AnalyticsService &analytics;
        // The tab's running work: a wyrle picked here loads in it.
        TaskGroup &tasks;
        // The content's person, whom the sheet's settings row names.
        const BackendUser &backendUser;
        // Wyrle id to the activity of its running threads.
        std::function<QHash<QString, ConversationActivity>()> wyrleActivities;
    };

    enum class Field { showSwitcher, switcherFollowUp };
    Q_ENUM(Field)

    explicit MobileChatsSwitcherModel(Dependencies dependencies, QObject *parent = nullptr);

    bool showSwitcher() const { return m_showSwitcher; }
    const std::optional<FollowUp> &switcherFollowUp() const { return m_switcherFollowUp; }

    QList<Wyrle> orderedWyrles() const;
    QHash<QString, ConversationActivity> wyrleActivities() const { return m_deps.wyrleActivities(); }
    // The first wyrle in order, other than the selected one, with activity.
    std::optional<std::pair<QString, ConversationActivity>> otherWyrleActivity() const;
    bool wyrleHasUnread(const QString &wyrleId) const;
    QString switcherPersonName() const;
    QString switcherAccessibilityLabel() const;
    QString switcherAccessibilityValue() const;

    void showWyrleSwitcher();
    // The switcher closed, however it closed.
    void runSwitcherFollowUp();
    void requestSwitcherFollowUp(const FollowUp &followUp);
    void finishSwitcher(const FollowUp &followUp);
    // A link or a wyrle request took over: what was asked before it is dropped.
    void dropSwitcherFollowUp();
    void selectWyrleFromSwitcher(const QString &wyrleId);
    void moveWyrle(const QString &wyrleId, int index);

Q_SIGNALS:
    void changed(MobileChatsSwitcherModel::Field field);

private:
    Dependencies m_deps;
    FieldNotifier<MobileChatsSwitcherModel, Field> m_notifier{*this, &MobileChatsSwitcherModel::changed};
    bool m_showSwitcher = false;
    std::optional<FollowUp> m_switcherFollowUp;
};

} // namespace quorell
