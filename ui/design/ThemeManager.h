#pragma once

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

Q_SIGNALS:
    void appearanceChanged(RoomAppearance appearance);

private:
    UserDefaults &m_defaults;
    RoomAppearance m_appearance;
};

} // namespace quorell
