#include "base/json/FastDocument.h"
#include "platform/session/WaylandTeardown.h"
#include "tests/support/Async.h"
#include "tests/support/DefaultLocale.h"

#include <gtest/gtest.h>

#ifdef QUORELL_TEST_GUI
#include <QtWidgets/QApplication>
using TestApplication = QApplication;
#else
#include <QtCore/QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The record tests run a second time with json::decode on the fast backend.
    if (qgetenv("QUORELL_TEST_JSON_BACKEND") == "simdjson")
        quorell::json::detail::setDecodeUsesFastBackend(true);
    TestApplication app(argc, argv);
    TestApplication::setOrganizationName(QStringLiteral("QuorellTests"));
    TestApplication::setApplicationName(QStringLiteral("quorell-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new quorell::test::DefaultLocaleKept);
    const int result = RUN_ALL_TESTS();
    // Work the last test left queued (a task cancelled before its first
    // turn) ends here, as it would in a next test, instead of leaking.
    quorell::test::pumpEvents();
    quorell::endBeforeWaylandTeardown(result);
    return result;
}
