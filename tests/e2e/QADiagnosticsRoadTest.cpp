#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

class QADiagnosticsRoad : public testing::TestWithParam<QSize>
{};

// A tester on Ombry's planning thread copies the QA diagnostics from the
// Debug menu: the report names the thread's agent, and the window says the
// report was copied.
TEST_P(QADiagnosticsRoad, TheReportNamesTheThreadsAgentAndSaysItWasCopied)
{
    AppUnderTest app(GetParam(), QStringLiteral("qa-diagnostics"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openWeeklyPlanning(person));
    person.look(QStringLiteral("planning"));

    ASSERT_TRUE(person.choose(QStringLiteral("Debug"), QStringLiteral("Copy QA Diagnostics")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("The QA diagnostics report is on the clipboard, ready to paste.")));
    const QString report = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(report.startsWith(QStringLiteral("Quorell QA diagnostics\n")));
    EXPECT_TRUE(report.contains(QStringLiteral("\nThread: c1d2e3f4-0001-4a00-8000-000000000001\n")));
    // Ombry, the personal wyrle's agent, by its id.
    EXPECT_TRUE(report.contains(QStringLiteral("\nAgent: d4e5f6a7-0001-4b00-8000-000000000001\n")))
        << report.toStdString();
    person.look(QStringLiteral("copied"));
    ASSERT_TRUE(person.click(QStringLiteral("OK")));
    ASSERT_TRUE(person.waitUntil(
        [&] {
            return !person.seesText(QStringLiteral("The QA diagnostics report is on the clipboard, ready to paste."));
        },
        QStringLiteral("the notice closed")));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, QADiagnosticsRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
