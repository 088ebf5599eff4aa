#pragma once

#include "base/notify/FieldNotifier.h"
#include "ui/design/RoomAppearance.h"

#include <QtCore/QObject>

namespace quorell {

class UserDefaults;

// Keeps the person's appearance choice in user defaults. Main thread only.
class ThemeManager final : public QObject
{
    Q_OBJECT

public:
    static inline const QString appearanceKey = QStringLiteral("quorell_room_appearance");

    // Reads the stored choice: only an exact raw value counts, anything else
    // is `system`; nothing is written back.
    explicit ThemeManager(UserDefaults &defaults, QObject *parent = nullptr);

    RoomAppearance appearance() const { return m_appearance; }
    // Writes and announces only a change.
    void setAppearance(RoomAppearance appearance);

    enum class Field { appearance };

Q_SIGNALS:
    // Told after the choice is written.
    void changed(ThemeManager::Field field);

private:
    FieldNotifier<ThemeManager, Field> m_notifier{*this, &ThemeManager::changed};
    UserDefaults &m_defaults;
    RoomAppearance m_appearance;
};

} // namespace quorell
