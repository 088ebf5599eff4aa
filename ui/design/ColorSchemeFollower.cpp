/*
 * Reports a widget's colour scheme through a callback, first at once and then when a palette
 * change alters it. The follower is an event filter on the widget and remembers the last scheme it
 * reported.
 */
#include "ui/design/ColorSchemeFollower.h"

#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

namespace quorell {

namespace {

class ColorSchemeFollower final : public QObject
{
public:
    ColorSchemeFollower(QWidget &widget, std::function<void(ColorScheme)> apply)
        : QObject(&widget)
        , m_widget(widget)
        , m_apply(std::move(apply))
        , m_scheme(colorSchemeOf(widget.palette()))
    {
        widget.installEventFilter(this);
        m_apply(m_scheme);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Palette changes that keep the scheme (a style sheet's own) are ignored.
        if (watched == &m_widget && event->type() == QEvent::PaletteChange) {
            const ColorScheme scheme = colorSchemeOf(m_widget.palette());
            if (scheme != m_scheme) {
                // Stored before the call, so that a palette change set off by apply itself
                // compares as unchanged and doesn't call it again.
                m_scheme = scheme;
                m_apply(scheme);
            }
        }
        return false;
    }

private:
    QWidget &m_widget;
    std::function<void(ColorScheme)> m_apply;
    ColorScheme m_scheme;
};

} // namespace

void followColorScheme(QWidget &widget, std::function<void(ColorScheme)> apply)
{
    // The widget, as its parent, deletes the follower.
    new ColorSchemeFollower(widget, std::move(apply));
}

} // namespace quorell
