#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/workspace/Wyrle.h"
#include "viewmodels/sidebar/ConversationActivity.h"
#include "viewmodels/sidebar/WyrleSwitcherListModel.h"
#include "viewmodels/sidebar/WyrleSwitcherRules.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;
class BackendUser;
class ShellNavigator;
struct Thread;
enum class AnalyticsEntryPoint;

// The wyrle switcher at the top of the sidebar: the header's values, the
// popup's list and what choosing in it does. It holds whether the popup is
// shown and the header's measured width; everything else is worked out
// anew at each header() from what its dependencies read now. Main thread
// only; it starts no work of its own.
class WyrleSwitcher final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // Selected wyrle, open places, selection and the surface around it.
        ShellNavigator &navigator;
        AnalyticsService &analytics;
        // The user's wyrles in the saved order.
        std::function<QList<Wyrle>()> wyrles;
        std::function<bool()> wyrlesLoadFailed;
        // The activity of every live streaming session that has one, by
        // thread id (currentConversationActivities).
        std::function<QHash<QString, ConversationActivity>()> liveActivities;
        // The workspace store's cached thread lists.
        std::function<QMap<QString, QList<Thread>>()> threadsByWyrleId;
        // The wyrle ids of the unread agent replies.
        std::function<QSet<QString>()> unreadReplyWyrleIds;
        // The content's person, whom the list's settings row names.
        const BackendUser &backendUser;
        // The sidebar's own callbacks, passed an entry point.
        std::function<void(AnalyticsEntryPoint entryPoint)> onCreateWyrle;
        std::function<void(AnalyticsEntryPoint entryPoint)> onOpenSettings;
        std::function<void(const QString &wyrleId, int index)> onMoveWyrle;
    };

    // One evaluation of the header; the popup's list reads the same one.
    struct Header
    {
        std::optional<Wyrle> currentWyrle;
        QString title;
        QList<OtherWyrleLine> otherLines;
        QString accessibilityLabel;
        QString accessibilityValue;
        // Wyrle id to its combined activity.
        QHash<QString, ConversationActivity> activities;
    };

    enum class Field { showSwitcher, switcherRowWidth, inputs };
    Q_ENUM(Field)

    static constexpr qreal rowMinHeight = 34;

    explicit WyrleSwitcher(Dependencies dependencies, QObject *parent = nullptr);

    // --- State --------------------------------------------------------------------

    bool showSwitcher() const { return m_showSwitcher; }
    void setShowSwitcher(bool shown);
    // The header's width as last measured.
    qreal switcherRowWidth() const { return m_switcherRowWidth; }
    void setSwitcherRowWidth(qreal width);

    // What the header reads has changed (the navigator's changes are seen
    // without being told).
    void inputsChanged();

    // --- Derived --------------------------------------------------------------------

    Header header() const;
    // The popup's list, 16 narrower than the header; its callbacks hold the
    // switcher weakly.
    WyrleSwitcherListFields listFields(const Header &header);
    QString accountName() const;

    // --- Choices --------------------------------------------------------------------

    // Closes the popup and selects the wyrle, the selected one too, which
    // leaves a person page; a surface it leads to is reported. By value: the
    // row that asks may change while the selection runs.
    void select(QString wyrleId);
    void createWyrle();
    void openSettings();

Q_SIGNALS:
    void changed(WyrleSwitcher::Field field);

private:
    FieldNotifier<WyrleSwitcher, Field> m_notifier{*this, &WyrleSwitcher::changed};
    Dependencies m_deps;
    bool m_showSwitcher = false;
    qreal m_switcherRowWidth = 0;
};

// Texts of the header that its view shows as they are.
namespace wyrleswitcher {
inline constexpr QStringView accessibilityHint = u"Switch wyrle";
inline constexpr QStringView chevronSymbol = u"chevron.up.chevron.down";
} // namespace wyrleswitcher

} // namespace quorell
