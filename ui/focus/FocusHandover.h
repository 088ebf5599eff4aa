#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>

class QWidget;

namespace quorell {

// A widget that goes while the keyboard's focus is inside it would send the
// focus to the top of the window, or drop it. Noted before it goes, the
// focus is handed to the widget of the same name in what is made in its
// place, else to that replacement's first Tab stop, else to the fallback,
// else to the nearest Tab stop around the replacement.
class FocusHandover
{
public:
    // None going holds no focus.
    explicit FocusHandover(const QWidget *going);

    bool holdsFocus() const { return m_holds; }
    void handTo(QWidget *replacement, QWidget *fallback) const;

private:
    bool m_holds{false};
    QString m_name;
};

} // namespace quorell
