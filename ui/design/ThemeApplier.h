#pragma once

#include "ui/design/StonePalette.h"

#include <QtCore/QObject>

class QPalette;

namespace quorell {

class SystemColorScheme;
class ThemeManager;

// The widget palette of the stone colours in one scheme.
QPalette stoneWidgetPalette(ColorScheme scheme);

// Draws every widget in the Fusion style, as StoneStyle adjusts it, and the
// stone palette of the effective scheme (the person's choice, else the
// system's), and follows a change of either at once, so every open window and
// sheet follows too.
//
// The palette is set for the class QWidget (and QMenu, which a picker's list
// asks for by name) rather than application-wide: the application palette
// stays the system's, which is how the system's scheme is read
// (PaletteSystemColorScheme). Needs the QApplication; one at a time.
class ThemeApplier final : public QObject
{
    Q_OBJECT

public:
    ThemeApplier(ThemeManager &theme, SystemColorScheme &system, QObject *parent = nullptr);
    // Widgets take the system's palette again.
    ~ThemeApplier() override;

    ColorScheme effectiveScheme() const;

private:
    void apply();
    static void setWidgetPalette(const QPalette &palette);

    ThemeManager &m_theme;
    SystemColorScheme &m_system;
};

} // namespace quorell
