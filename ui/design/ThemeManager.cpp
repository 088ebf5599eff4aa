/*
 * Holds one appearance choice, read from user defaults at construction and written back when it
 * changes.
 */
#include "ui/design/ThemeManager.h"

#include "platform/defaults/UserDefaults.h"

namespace quorell {

ThemeManager::ThemeManager(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_appearance(json::fromRawValue<RoomAppearance>(defaults.string(appearanceKey).value_or(QString()))
                       .value_or(RoomAppearance::system))
{
}

void ThemeManager::setAppearance(RoomAppearance appearance)
{
    if (appearance == m_appearance)
        return;
    // Member and store are both updated before the notice, because ThemeApplier::apply reads
    // appearance() while handling it.
    m_appearance = appearance;
    m_defaults.setString(appearanceKey, json::rawValue(appearance));
    m_notifier.notify(Field::appearance);
}

} // namespace quorell
