#pragma once

#include "viewmodels/sidebar/ConversationActivity.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class WorkspaceTab;
struct Thread;
struct User;
struct Wyrle;

// What the switcher header says about another wyrle: its name and what goes
// on there now.
struct OtherWyrleLine
{
    QString name;
    ConversationActivity current;

    friend bool operator==(const OtherWyrleLine &, const OtherWyrleLine &) = default;
};

// The thread counts for the wyrle when the wyrle has it open or its cached
// thread list holds it; one thread may count for several wyrles.
bool threadBelongsToWyrle(const QString &wyrleId, const QString &threadId, const QHash<QString, WorkspaceTab> &places,
    const QMap<QString, QList<Thread>> &threadsByWyrleId);

// One activity per wyrle that has any: the live activities (by thread id) of
// the threads that belong to it, folded by ConversationActivity::summary in
// thread-id order, the order the streaming manager keeps its sessions in.
QHash<QString, ConversationActivity> wyrleActivities(const QList<Wyrle> &wyrles,
    const QHash<QString, ConversationActivity> &liveActivities, const QHash<QString, WorkspaceTab> &places,
    const QMap<QString, QList<Thread>> &threadsByWyrleId);

// The first two wyrles in order, other than the selected one, that have an
// activity.
QList<OtherWyrleLine> otherWyrleLines(const QList<Wyrle> &wyrles, const std::optional<QString> &selectedWyrleId,
    const QHash<QString, ConversationActivity> &activities);

// The first wyrle of the list with the selected id; none without a selection
// or when the list lacks it.
std::optional<Wyrle> switcherCurrentWyrle(const QList<Wyrle> &wyrles, const std::optional<QString> &selectedWyrleId);

// The header's title: the current wyrle's name, else "" after a failed load
// and "Loading…" while the list loads.
QString switcherTitle(const std::optional<Wyrle> &currentWyrle, bool wyrlesLoadFailed);
// "Wyrle: " and the title, the loading word lower-cased.
QString switcherAccessibilityLabel(const std::optional<Wyrle> &currentWyrle, bool wyrlesLoadFailed);
// The lines as "name, label", joined by "; ".
QString switcherAccessibilityValue(const QList<OtherWyrleLine> &lines);

// The signed-in user's trimmed name when it leaves text, else the e-mail;
// "Account" when nobody is signed in.
QString switcherAccountName(const std::optional<User> &user);

} // namespace quorell
