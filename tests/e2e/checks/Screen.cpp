/*
 * Grabs every shown window once, when built, and cuts each later request out of those pictures, so
 * all checks of one look measure the same pixels.
 */
#include "tests/e2e/checks/Screen.h"

#include "tests/e2e/Person.h"
#include "tests/e2e/ShownWindows.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

namespace quorell::e2e {

Screen::Screen(const Person &person)
    : m_person(person)
    , m_windows(shownWindows())
{
    for (QWidget *window : std::as_const(m_windows)) {
        m_pictures.insert(window, window->grab().toImage().convertToFormat(QImage::Format_RGB32));
        for (QWidget *child : window->findChildren<QWidget *>()) {
            // A dialog is also a child of its parent window. Its widgets are listed under the
            // dialog alone.
            if (child->window() == window && person.sees(*child))
                m_seen.append(child);
        }
    }
}

QImage Screen::picture(const QWidget &window, const QRect &area) const
{
    const auto found = m_pictures.constFind(&window);
    if (found == m_pictures.constEnd() || area.isEmpty())
        return {};
    // Pictures are in device pixels: at a ratio of 2, an area at 10,10 of 100x20 is cut from 20,20
    // at 200x40.
    const qreal ratio = found->devicePixelRatio();
    const QRect pixels(QPoint(int(area.left() * ratio), int(area.top() * ratio)),
        QSize(int(area.width() * ratio), int(area.height() * ratio)));
    return found->copy(pixels & found->rect());
}

QImage Screen::pictureOf(const QWidget &widget) const
{
    return picture(*widget.window(), m_person.seenRect(widget));
}

QRect Screen::wholeRect(const QWidget &widget)
{
    return QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
}

} // namespace quorell::e2e
