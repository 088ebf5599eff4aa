#pragma once

#include <QtTest/QTest>
#include <QtWidgets/QWidget>

namespace quorell::test {

// Clicks widget at its centre through its top-level window, so that Qt's hit
// test decides what the click reaches, as it does for a person's.
inline void clickThroughWindow(QWidget &widget)
{
    QWidget *window = widget.window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget.mapTo(window, widget.rect().center()));
}

} // namespace quorell::test
