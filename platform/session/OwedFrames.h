#pragma once

#include <QtCore/QObject>

class QGuiApplication;

namespace quorell {

// While it lives, on Wayland, each of the application's windows that hides
// (a menu, a popup, a tooltip, a window closed or destroyed) first waits for
// the frame the compositor still owes it, a quarter of a second at most;
// elsewhere it does nothing.
//
// Qt 6.4's Wayland client frees a window's frame callback on its frame
// thread when the compositor's `done` arrives, and again on the main thread
// when the window hides, neither under its frame lock: a window hidden while
// its `done` is on the way is freed twice, and libwayland aborts the process
// or the heap is corrupted.
class OwedFrames final : public QObject
{
public:
    explicit OwedFrames(QGuiApplication &application);
    ~OwedFrames() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGuiApplication &m_application;
};

} // namespace quorell
