#include "ui/design/ThemeApplier.h"

#include "ui/design/StoneStyle.h"
#include "ui/design/SystemColorScheme.h"
#include "ui/design/ThemeManager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>

namespace quorell {

QPalette stoneWidgetPalette(ColorScheme scheme)
{
    const auto stone = [scheme](StoneColor color) { return stoneColor(color, scheme); };
    QPalette palette;
    const auto set = [&palette](QPalette::ColorRole role, const QColor &color) {
        palette.setColor(QPalette::All, role, color);
    };
    set(QPalette::Window, stone(StoneColor::background));
    set(QPalette::WindowText, stone(StoneColor::text));
    set(QPalette::Base, stone(StoneColor::surface));
    set(QPalette::AlternateBase, stone(StoneColor::hover));
    set(QPalette::Text, stone(StoneColor::text));
    set(QPalette::PlaceholderText, stone(StoneColor::textTertiary));
    set(QPalette::Button, stone(StoneColor::surface));
    set(QPalette::ButtonText, stone(StoneColor::text));
    set(QPalette::BrightText, stone(StoneColor::error));
    set(QPalette::Highlight, stone(StoneColor::selection));
    set(QPalette::HighlightedText, stone(StoneColor::text));
    set(QPalette::Link, stone(StoneColor::accent));
    set(QPalette::LinkVisited, stone(StoneColor::accent));
    set(QPalette::ToolTipBase, stone(StoneColor::surface));
    set(QPalette::ToolTipText, stone(StoneColor::text));
    // Fusion draws bevels and frames from these.
    set(QPalette::Light, stone(StoneColor::surface));
    set(QPalette::Midlight, stone(StoneColor::hairline));
    set(QPalette::Mid, stone(StoneColor::border));
    set(QPalette::Dark, stone(StoneColor::border));
    set(QPalette::Shadow, stone(StoneColor::border));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, stone(StoneColor::textTertiary));
    return palette;
}

ThemeApplier::ThemeApplier(ThemeManager &theme, SystemColorScheme &system, QObject *parent)
    : QObject(parent)
    , m_theme(theme)
    , m_system(system)
{
    if (!qobject_cast<StoneStyle *>(QApplication::style()))
        QApplication::setStyle(new StoneStyle);
    apply();
    connect(&m_theme, &ThemeManager::changed, this, &ThemeApplier::apply);
    // Also when the scheme stayed: a system change drops the class palette.
    connect(&m_system, &SystemColorScheme::changed, this, &ThemeApplier::apply);
}

ColorScheme ThemeApplier::effectiveScheme() const
{
    switch (m_theme.appearance()) {
    case RoomAppearance::light:
        return ColorScheme::light;
    case RoomAppearance::dark:
        return ColorScheme::dark;
    case RoomAppearance::system:
        break;
    }
    return m_system.colorScheme();
}

ThemeApplier::~ThemeApplier()
{
    // Qt cannot remove a class palette; the system's in its place looks the
    // same, and the next system change drops it.
    setWidgetPalette(QGuiApplication::palette());
}

void ThemeApplier::apply()
{
    setWidgetPalette(stoneWidgetPalette(effectiveScheme()));
}

void ThemeApplier::setWidgetPalette(const QPalette &palette)
{
    QApplication::setPalette(palette, "QWidget");
    // A picker's list paints its rows as menu items, in the palette Qt looks
    // up by the class name "QMenu" alone, which the one of QWidget does not
    // answer: without it the list is the system's.
    QApplication::setPalette(palette, "QMenu");
    // Qt tells only the widgets inside windows of a class palette; the
    // windows themselves (and so every sheet) are told here.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        QEvent changed(QEvent::ApplicationPaletteChange);
        QCoreApplication::sendEvent(window, &changed);
    }
}

} // namespace quorell
