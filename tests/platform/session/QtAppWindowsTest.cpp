#include "platform/session/QtAppWindows.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

using namespace quorell;

// The platform tests run under a QCoreApplication; the windows themselves are
// tested in the app tests, which have a GUI application.
TEST(QtAppWindows, WithoutAGuiApplicationThereAreNoWindows)
{
    QtAppWindows windows;
    int changes = 0;
    QObject::connect(&windows, &AppWindows::changed, [&] { ++changes; });
    windows.start();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(windows.windows(), QList<AppWindowState>());
    EXPECT_EQ(changes, 0);
}
