#pragma once

#include "viewmodels/shell/LayoutHandoff.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

class AppState;
class Clock;
class Journeys;
class LastVisits;
class PlaceStore;
class ShellNavigator;
struct Wyrle;

// The main content of one signed-in session. It owns the shell navigator
// and the layout hand-off, so both start fresh with each session and go
// with it, and it restores the selection whenever the wyrle list loads and
// nothing valid is selected. The desktop shell and the narrow layout that
// will drive them are not built yet; until then the view itself is empty.
// Main thread only.
class HomeView final : public QWidget
{
    Q_OBJECT

public:
    struct Dependencies
    {
        LastVisits &visits;
        PlaceStore &placeStore;
        Clock &clock;
        AppState &appState;
        Journeys &journeys;
        // The loaded wyrle list, and a call of onChange after each change of
        // it until context goes.
        std::function<QList<Wyrle>()> wyrles;
        std::function<void(const QObject *context, std::function<void()> onChange)> observeWyrles;
        // Forgets what streaming keeps for a thread whose wyrle is gone.
        std::function<void(const QString &threadId)> discardThreadState;
    };

    explicit HomeView(const Dependencies &dependencies, QWidget *parent = nullptr);
    ~HomeView() override;

    ShellNavigator &navigator() const { return *m_navigator; }
    LayoutHandoff &handoff() { return m_handoff; }

private:
    void restoreSelection();

    std::function<QList<Wyrle>()> m_wyrles;
    ShellNavigator *m_navigator;
    LayoutHandoff m_handoff;
};

} // namespace quorell
