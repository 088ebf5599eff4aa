#pragma once

#include "tests/support/FakeUserDefaults.h"
#include "tests/ui/FakeSystemColorScheme.h"
#include "ui/design/StonePalette.h"
#include "ui/design/ThemeApplier.h"
#include "ui/design/ThemeManager.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include <optional>

namespace quorell::test {

// Paints every widget as the app does, while it lives: the app's own
// ThemeApplier (the Fusion style as StoneStyle adjusts it and the stone
// palette of the scheme, set for the class QWidget) over a ThemeManager set
// to the scheme, so windows and sheets made before or after it follow. At the end the style and the
// application palette are put back; setting the application palette also
// drops the class palette. One at a time, as the applier is.
class AppTheme final
{
public:
    explicit AppTheme(ColorScheme scheme = ColorScheme::light)
    {
        m_theme.setAppearance(appearanceOf(scheme));
        m_applier.emplace(m_theme, m_system);
    }
    ~AppTheme()
    {
        m_applier.reset();
        if (QApplication::style()->name().compare(m_style, Qt::CaseInsensitive) != 0)
            QApplication::setStyle(m_style);
        QApplication::setPalette(m_applicationPalette);
    }
    AppTheme(const AppTheme &) = delete;
    AppTheme &operator=(const AppTheme &) = delete;

    // Every open window follows at once, as in the app.
    void setScheme(ColorScheme scheme) { m_theme.setAppearance(appearanceOf(scheme)); }
    ColorScheme scheme() const { return m_applier->effectiveScheme(); }
    QColor color(StoneColor color) const { return stoneColor(color, scheme()); }

private:
    static RoomAppearance appearanceOf(ColorScheme scheme)
    {
        return scheme == ColorScheme::dark ? RoomAppearance::dark : RoomAppearance::light;
    }

    const QString m_style = QApplication::style()->name();
    const QPalette m_applicationPalette = QGuiApplication::palette();
    FakeUserDefaults m_defaults;
    ThemeManager m_theme{m_defaults};
    FakeSystemColorScheme m_system;
    std::optional<ThemeApplier> m_applier;
};

} // namespace quorell::test
