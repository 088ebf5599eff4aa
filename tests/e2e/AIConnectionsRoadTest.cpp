#include "tests/e2e/AccessibleReading.h"
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/PaintedContrast.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownWidgets.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace quorell::e2e {
namespace {

class AIConnectionsRoad : public testing::TestWithParam<QSize>
{};

const QString aiConnectionsRoadWork = QStringLiteral("e7f8a9b0-0002-4c00-8000-000000000002");

// The ink of the status a row shows as a dot (its tooltip names the
// status): the painted colour furthest from the ground it stands on.
QRgb statusDotInk(const Person &person, const QString &status)
{
    const QList<QWidget *> shown = person.seenNamed(status);
    if (shown.isEmpty())
        return 0;
    // As painted in its window, with enough around it that the ground it
    // stands on is most of the picture.
    QWidget &dot = *shown.constFirst();
    const QRect around = QRect(dot.mapTo(dot.window(), QPoint()), dot.size()).adjusted(-12, -12, 12, 12);
    const QImage picture = dot.window()->grab(around).toImage();
    const QRgb ground = groundIn(picture);
    QRgb ink = ground;
    const auto distance = [ground](QRgb colour) {
        return std::abs(qRed(colour) - qRed(ground)) + std::abs(qGreen(colour) - qGreen(ground))
            + std::abs(qBlue(colour) - qBlue(ground));
    };
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (distance(picture.pixel(x, y)) > distance(ink))
                ink = picture.pixel(x, y);
        }
    }
    return ink;
}

bool looksLikeAnError(QRgb ink)
{
    return qRed(ink) - std::max(qGreen(ink), qBlue(ink)) > 48;
}

} // namespace

// Settings → AI lists the demo's connections with their status, the work
// key among them refused; testing it shows why, deleting it asks first and
// takes it off the list, and Add opens the add sheet.
TEST_P(AIConnectionsRoad, ConnectionsAreListedTestedAndDeletedFromSettings)
{
    AppUnderTest app(GetParam(), QStringLiteral("ai-connections"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("AI")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Work OpenAI")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Demo AI")));
    EXPECT_TRUE(person.seesText(QStringLiteral("OpenAI · gpt-4o")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Used in")));
    // Where each is used, as the wyrles' Connections have it: the demo's
    // agents run on Demo AI in both wyrles, and none on the work key.
    const auto usedIn = [&](const QString &connection, const QString &where) {
        for (QWidget *shown : person.seenNamed(QStringLiteral("ProviderAccountRow"))) {
            if (!person.seenWithTextInside(*shown, connection).isEmpty())
                return !person.seenWithTextInside(*shown, where).isEmpty();
        }
        return false;
    };
    EXPECT_TRUE(
        person.waitUntil([&] { return usedIn(QStringLiteral("Demo AI"), QStringLiteral("Personal and Studio")); },
            QStringLiteral("Demo AI used in Personal and Studio")));
    EXPECT_TRUE(usedIn(QStringLiteral("Work OpenAI"), QStringLiteral("Not used in any wyrle")));
    // The refused key's dot tells of trouble; the healthy one's does not.
    EXPECT_TRUE(looksLikeAnError(statusDotInk(person, QStringLiteral("Invalid"))))
        << QColor(statusDotInk(person, QStringLiteral("Invalid"))).name().toStdString();
    EXPECT_FALSE(looksLikeAnError(statusDotInk(person, QStringLiteral("Healthy"))))
        << QColor(statusDotInk(person, QStringLiteral("Healthy"))).name().toStdString();
    person.look(QStringLiteral("list"));

    // A screen reader finds the Settings window as a window, hears which
    // connection each Test button tests, and no empty "Used in" cells.
    const QList<QWidget *> rows = person.seenNamed(QStringLiteral("ProviderAccountRow"));
    ASSERT_GE(rows.size(), 2);
    EXPECT_TRUE(readsAsAWindow(*rows.first()->window()));
    QStringList testNames;
    for (QWidget *shown : rows) {
        auto *button = shown->findChild<QPushButton *>(QStringLiteral("ProviderAccountTest"));
        ASSERT_TRUE(button);
        const QString heard = accessibleName(*button);
        testNames.append(heard);
        EXPECT_TRUE(heard.startsWith(QStringLiteral("Test "))
            && !person.seenWithTextInside(*shown, heard.mid(5)).isEmpty())
            << "a Test button reads \"" << heard.toStdString() << "\"";
        EXPECT_TRUE(noEmptyTextIn(*shown));
    }
    testNames.removeDuplicates();
    EXPECT_TRUE(testNames.size() == rows.size())
        << "Test buttons that read alike: " << testNames.join(u'|').toStdString();
    EXPECT_TRUE(tabGoesRoundTheWindow(person));

    // The work key's test fails with the provider's word, then the button is back.
    QWidget *row = nullptr;
    for (QWidget *shown : person.seenNamed(QStringLiteral("ProviderAccountRow"))) {
        if (!person.seenWithTextInside(*shown, QStringLiteral("Work OpenAI")).isEmpty())
            row = shown;
    }
    ASSERT_TRUE(row);
    auto *test = row->findChild<QPushButton *>(QStringLiteral("ProviderAccountTest"));
    ASSERT_TRUE(test);
    ASSERT_TRUE(person.click(test));
    ASSERT_TRUE(person.waitUntil(
        [&] { return test->accessibleDescription() == QStringLiteral("The provider refused the API key."); },
        QStringLiteral("the failed test's mark")));
    person.look(QStringLiteral("test-failed"));
    ASSERT_TRUE(person.waitUntil([&] { return test->text() == QStringLiteral("Test"); },
        QStringLiteral("the test button back")));

    // Deleting asks first, from the row's menu.
    QPointer<QWidget> name = person.waitToSee(QStringLiteral("Work OpenAI"));
    ASSERT_TRUE(name);
    ASSERT_TRUE(person.rightClick(name));
    ASSERT_TRUE(person.waitUntil([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; },
        QStringLiteral("the connection's menu")));
    ASSERT_TRUE(person.click(QStringLiteral("Delete\u2026")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Delete Work OpenAI?")));
    person.look(QStringLiteral("delete-confirmation"));
    ASSERT_TRUE(person.click(QStringLiteral("Delete")));
    // The list is laid out afresh: the work key gone and the others listed.
    ASSERT_TRUE(person.waitUntil(
        [&] { return !person.seesText(QStringLiteral("Work OpenAI")) && person.seesText(QStringLiteral("Demo AI")); },
        QStringLiteral("the work key gone, Demo AI still listed")));
    EXPECT_EQ(app.backend().requests("DELETE", "/api/v1/provider-accounts/" + aiConnectionsRoadWork.toUtf8()).size(),
        1);
    person.look(QStringLiteral("deleted"));

    ASSERT_TRUE(person.clickNamed(QStringLiteral("add-provider-key")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("AddProviderKeySheet")).isEmpty(); },
        QStringLiteral("the add sheet")));
    person.look(QStringLiteral("add-sheet"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AIConnectionsRoad, roadWindowSizes(), windowSizeName);

} // namespace quorell::e2e
