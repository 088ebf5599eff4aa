#pragma once

#include <QtCore/QObject>

#include <functional>

class QWidget;

namespace quorell {

// Tells a view's model when the view is shown and when it is hidden, as its
// show and hide events come. A member of the view declared after its model:
// it goes before the view does, so a window deleted on screen tells nothing.
class ShowingRelay final : public QObject
{
public:
    // Whether a window's own turns, minimised and brought back, count too.
    enum class WindowTurns { tell, pass };

    struct Calls
    {
        std::function<void()> shown;
        // None tells nothing of the view's hiding.
        std::function<void()> hidden{};
    };

    // The model's shown() and hidden().
    template <typename Model>
    static Calls shownHidden(Model &model)
    {
        return {.shown = [&model] { model.shown(); }, .hidden = [&model] { model.hidden(); }};
    }

    ShowingRelay(QWidget &view, Calls calls, WindowTurns windowTurns = WindowTurns::tell);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Calls m_calls;
    WindowTurns m_windowTurns;
};

} // namespace quorell
