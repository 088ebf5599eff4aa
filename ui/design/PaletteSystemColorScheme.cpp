#include "ui/design/PaletteSystemColorScheme.h"

#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>

namespace quorell {

PaletteSystemColorScheme::PaletteSystemColorScheme(QObject *parent)
    : SystemColorScheme(parent)
    , m_palette(QGuiApplication::palette())
{
    QGuiApplication::instance()->installEventFilter(this);
}

ColorScheme PaletteSystemColorScheme::colorScheme() const
{
    return colorSchemeOf(m_palette);
}

bool PaletteSystemColorScheme::eventFilter(QObject *watched, QEvent *event)
{
    // A palette set for a widget class sends this event too, with the
    // application palette unchanged: only a new palette is news.
    if (watched == QGuiApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        m_notifier.assign(m_palette, QGuiApplication::palette(), Field::palette);
    return false;
}

} // namespace quorell
