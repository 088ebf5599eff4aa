#include "ui/design/StoneFill.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>

namespace quorell {

namespace {

// Keeps the window colour of its widget the stone colour of the scheme the
// app's widgets are painted in. The widget's own palette cannot tell: its
// window colour is the one set here.
class StoneWindowFill final : public QObject
{
public:
    StoneWindowFill(QWidget &widget, StoneColor color)
        : QObject(&widget)
        , m_widget(widget)
        , m_color(color)
    {
        widget.setAutoFillBackground(true);
        widget.installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_widget && event->type() == QEvent::PaletteChange)
            apply();
        return false;
    }

private:
    void apply()
    {
        const QColor fill = stoneColor(m_color, colorSchemeOf(QApplication::palette(&m_widget)));
        QPalette palette = m_widget.palette();
        if (palette.isBrushSet(QPalette::Active, QPalette::Window) && palette.color(QPalette::Window) == fill)
            return;
        palette.setColor(QPalette::Window, fill);
        m_widget.setPalette(palette);
    }

    QWidget &m_widget;
    StoneColor m_color;
};

} // namespace

StoneFill::StoneFill(StoneColor color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
}

void StoneFill::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), stoneColor(m_color, *this));
}

void fillWithStone(QWidget &widget, StoneColor color)
{
    new StoneWindowFill(widget, color);
}

} // namespace quorell
