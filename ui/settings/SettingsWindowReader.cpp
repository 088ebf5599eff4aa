#include "ui/settings/SettingsWindowReader.h"

#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

#include <utility>

namespace quorell {

SettingsWindowReader::SettingsWindowReader(QWidget &host)
    : QObject(&host)
    , m_host(host)
{
    m_host.installEventFilter(this);
    attach(m_host.window());
}

SettingsWindowReader::~SettingsWindowReader()
{
    attach(nullptr);
}

void SettingsWindowReader::setCallbacks(std::function<void()> onOpen, std::function<void()> onClose)
{
    m_onOpen = std::move(onOpen);
    m_onClose = std::move(onClose);
}

void SettingsWindowReader::attach(QWidget *window)
{
    // The host keeps its filter, for its moves; only the window's goes.
    if (m_window && m_window != &m_host)
        m_window->removeEventFilter(this);
    m_window = window;
    if (!window)
        return;
    m_state.isOpen = window->isVisible();
    if (window != &m_host)
        window->installEventFilter(this);
}

bool SettingsWindowReader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_host && event->type() == QEvent::ParentChange)
        attach(m_host.window());
    if (watched == m_window) {
        // Shown is opened: a compositor may make the window active only
        // after the person can already click in it, and the panes an
        // opening builds must be the ones they click.
        if (event->type() == QEvent::WindowActivate || (event->type() == QEvent::Show && !event->spontaneous()))
            windowOpened();
        // A hide we did not cause (a minimised window on some desktops) is no
        // closing; close() and hide() are.
        else if (event->type() == QEvent::Hide && !event->spontaneous())
            windowClosing();
    }
    return false;
}

void SettingsWindowReader::windowOpened()
{
    const bool wasOpen = std::exchange(m_state.isOpen, true);
    if (!wasOpen && m_onOpen)
        m_onOpen();
}

void SettingsWindowReader::windowClosing()
{
    m_state.isOpen = false;
    if (m_onClose)
        m_onClose();
}

} // namespace quorell
