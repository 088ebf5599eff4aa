#pragma once

#include <QtCore/QList>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

namespace quorell::test {

// Presses of Tab a widget may keep the focus for, moving inside itself (a
// text's links); more, and it holds the keyboard.
constexpr int kTabPressesWithin = 10;

// Where Tab takes the focus from start, one press at a time, in start's
// window (active or not): every widget reached, once each, until the focus
// comes back to start (or stays put too long, or `limit` presses went by),
// start left out.
inline QList<QWidget *> tabWalkFrom(QWidget &start, int limit = 200)
{
    QList<QWidget *> reached;
    start.setFocus(Qt::TabFocusReason);
    QWidget *last = &start;
    int stays = 0;
    for (int press = 0; press < limit; ++press) {
        QTest::keyClick(last, Qt::Key_Tab);
        QWidget *now = start.window()->focusWidget();
        if (!now || now == &start)
            break;
        if (now == last) {
            if (++stays == kTabPressesWithin)
                break;
            continue;
        }
        stays = 0;
        reached.append(now);
        last = now;
    }
    return reached;
}

} // namespace quorell::test
