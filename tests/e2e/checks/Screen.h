#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtGui/QImage>

class QWidget;

namespace quorell::e2e {

class Person;

// The screen as it is painted at one look: every shown window with its
// picture, and the widgets a person sees in them. Checks read it rather than
// grab the window again for every widget.
class Screen
{
public:
    explicit Screen(const Person &person);

    const Person &person() const { return m_person; }
    // The shown windows, the front-most (a modal dialog, a popup) last.
    const QList<QWidget *> &windows() const { return m_windows; }
    // What a person sees of the widgets of every shown window, outermost first.
    const QList<QWidget *> &seenWidgets() const { return m_seen; }
    // The window in front, which takes the keys.
    QWidget *front() const { return m_windows.isEmpty() ? nullptr : m_windows.last(); }

    // The painted pixels of an area of a window, in the window's logical coordinates.
    QImage picture(const QWidget &window, const QRect &area) const;
    // Those of what is seen of the widget.
    QImage pictureOf(const QWidget &widget) const;
    // The widget's whole rectangle in its window's coordinates, seen or not.
    static QRect wholeRect(const QWidget &widget);

private:
    const Person &m_person;
    QList<QWidget *> m_windows;
    QList<QWidget *> m_seen;
    QHash<const QWidget *, QImage> m_pictures;
};

} // namespace quorell::e2e
