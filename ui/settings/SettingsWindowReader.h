#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class QEvent;
class QWidget;

namespace quorell {

// Whether the settings window is open, as its reader last saw it.
struct SettingsWindowOpenState
{
    bool isOpen = false;
    bool operator==(const SettingsWindowOpenState &) const = default;
};

// Watches the window that hosts a widget and reports its openings (the window
// is shown or becomes active after being closed) and its closings. Not a widget itself,
// so it never takes a click and assistive tools never see it. It follows its
// host into another window and lets go of the window when it goes.
class SettingsWindowReader final : public QObject
{
    Q_OBJECT

public:
    // Attaches to the host's window at once; a reader made inside a window
    // already visible starts open and reports no opening for it.
    explicit SettingsWindowReader(QWidget &host);
    ~SettingsWindowReader() override;

    // Replaces both callables; one left empty is skipped.
    void setCallbacks(std::function<void()> onOpen, std::function<void()> onClose);

    // Stops watching the window before; with none given, stays detached.
    void attach(QWidget *window);
    SettingsWindowOpenState state() const { return m_state; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowOpened();
    void windowClosing();

    QWidget &m_host;
    QPointer<QWidget> m_window;
    SettingsWindowOpenState m_state;
    std::function<void()> m_onOpen;
    std::function<void()> m_onClose;
};

} // namespace quorell
