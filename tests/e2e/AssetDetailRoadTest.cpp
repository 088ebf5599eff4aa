#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/AssetDetailScrolling.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <optional>

namespace quorell::e2e {
namespace {

class AssetDetailRoad : public testing::TestWithParam<QSize>
{};

const QString detailRoadTitle = QStringLiteral("Spring campaign hero");

// The buttons of the action bar a person sees.
QList<QPointer<QAbstractButton>> detailRoadBarButtons(const Person &person, const QWidget &bar)
{
    QList<QPointer<QAbstractButton>> seen;
    for (QAbstractButton *button : bar.findChildren<QAbstractButton *>())
        if (person.sees(*button))
            seen.append(button);
    return seen;
}

// The button a press at that point of the window reaches.
QPointer<QWidget> detailRoadButtonAt(const Person &person, QPoint at)
{
    for (QWidget *hit = person.window().childAt(at); hit; hit = hit->parentWidget())
        if (qobject_cast<QAbstractButton *>(hit))
            return hit;
    return nullptr;
}

// A button shows a title a person reads: its own text, or a label in it
// that is shown (a name only a screen reader hears does not count).
bool detailRoadShowsTitle(const QAbstractButton &button)
{
    if (!button.text().isEmpty())
        return true;
    for (const QLabel *label : button.findChildren<QLabel *>())
        if (label->isVisible() && !label->text().isEmpty())
            return true;
    return false;
}
const QByteArray detailRoadProposePath = "/api/v1/assets/a55e7c0d-0004-4e00-8000-000000000004/actions/propose";

// A person picks the campaign artwork in the Studio's assets: the inspector
// shows its preview, title and summary, its action bar and its sections; the
// Send To menu offers a proposal, whose sheet opens; and Propose for Review,
// pressed in the bar, proposes it.
TEST_P(AssetDetailRoad, APersonReadsAnAssetsDetailAndActsFromItsBar)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-detail-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(switchToStudio(person));
    ASSERT_TRUE(person.click(QStringLiteral("Assets")));
    ASSERT_TRUE(person.waitToSeeItem(detailRoadTitle));
    ASSERT_TRUE(person.click(person.waitToSeeItem(detailRoadTitle)));
    const QString summary = QStringLiteral("Social Creative \u00B7 Draft \u00B7 version 3 of 3");
    const QPointer<QWidget> subtitle = person.waitToSee(summary);
    ASSERT_TRUE(subtitle);
    EXPECT_TRUE(person.seesFully(*subtitle));
    for (const QString &row :
        {QStringLiteral("spring-hero.svg"), QStringLiteral("Link by Sam Rivera"), QStringLiteral("Slack")})
        EXPECT_TRUE(
            person.waitUntil([&] { return bool(scrollAssetDetailTo(person, row)); }, QStringLiteral("the row ") + row));
    ASSERT_TRUE(scrollAssetDetailTo(person, QStringLiteral("Propose for Review"), 1));
    const QPointer<QWidget> propose = person.waitToSee(QStringLiteral("Propose for Review"));
    ASSERT_TRUE(propose);
    EXPECT_TRUE(person.seesFully(*propose));
    EXPECT_TRUE(person.seesText(QStringLiteral("Send To")));
    person.look(QStringLiteral("inspector"));

    // The menu's proposal opens the propose sheet, which closes again.
    ASSERT_TRUE(person.choose(QStringLiteral("Send To"), QStringLiteral("Propose\u2026")));
    ASSERT_TRUE(person.waitUntil(
        [] {
            const QWidget *sheet = QApplication::activeModalWidget();
            return sheet && sheet->objectName() == QLatin1String("AssetProposeSheet");
        },
        QStringLiteral("the propose sheet")));
    person.look(QStringLiteral("propose-sheet"));
    person.press(Qt::Key_Escape);
    ASSERT_TRUE(person.waitUntil([] { return QApplication::activeModalWidget() == nullptr; },
        QStringLiteral("the sheet closed")));

    // Pressed, Propose for Review stays under the pointer with its outcome
    // while the bar takes the next steps, each with its title.
    const QPointer<QWidget> proposeButton = Person::around(propose, QStringLiteral("asset-detail-action-propose"));
    QWidget *bar = Person::around(proposeButton, QStringLiteral("asset-detail-action-bar"));
    ASSERT_TRUE(proposeButton && bar);
    const QList<QPointer<QAbstractButton>> before = detailRoadBarButtons(person, *bar);
    ASSERT_TRUE(person.click(proposeButton));
    // Where the hand pressed, the button followed until it held still.
    const std::optional<QPoint> pressedAt = person.pointer();
    ASSERT_TRUE(pressedAt);
    ASSERT_TRUE(person.waitUntil([&] { return app.backend().requests("POST", detailRoadProposePath).size() == 1; },
        QStringLiteral("the asset proposed on the backend")));
    QPointer<QWidget> underPointer;
    QStringList unlabelled;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            if (!person.seesText(QStringLiteral("Approve")))
                return false;
            underPointer = detailRoadButtonAt(person, *pressedAt);
            for (QAbstractButton *button : detailRoadBarButtons(person, *bar))
                if (!before.contains(button) && !detailRoadShowsTitle(*button))
                    unlabelled.append(Person::describe(button));
            return true;
        },
        QStringLiteral("the proposed asset's next steps in the bar")));
    EXPECT_TRUE(underPointer == proposeButton)
        << "under the pointer: " << Person::describe(underPointer).toStdString() << ", innermost "
        << Person::describe(person.window().childAt(*pressedAt)).toStdString() << "; the pressed button: "
        << (proposeButton ? Person::describe(proposeButton).toStdString()
                       + (proposeButton->isVisible() ? ", shown" : ", hidden")
                          : std::string("gone"));
    EXPECT_TRUE(unlabelled.isEmpty()) << "controls without a title: " << unlabelled.join(u", ").toStdString();
    // The bar grew to hold them: none cut off by its edge or lying on another.
    ASSERT_TRUE(person.waitUntil(
        [&] {
            const QList<QPointer<QAbstractButton>> buttons = detailRoadBarButtons(person, *bar);
            for (const QPointer<QAbstractButton> &button : buttons) {
                const QRect place(button->mapTo(bar, QPoint()), button->size());
                if (!bar->rect().contains(place))
                    return false;
                for (const QPointer<QAbstractButton> &other : buttons)
                    if (other != button && place.intersects(QRect(other->mapTo(bar, QPoint()), other->size())))
                        return false;
            }
            return !buttons.isEmpty();
        },
        QStringLiteral("the bar's controls each whole and apart")));
    const QString proposed = QStringLiteral("Social Creative \u00B7 Proposed \u00B7 version 3 of 3");
    ASSERT_TRUE(person.waitUntil([&] { return bool(scrollAssetDetailTo(person, proposed, 1)); },
        QStringLiteral("the asset shown as proposed")));
    person.look(QStringLiteral("proposed"));
    // The bar offers the next step once it has read the proposal back.
    EXPECT_TRUE(person.waitUntil([&] { return person.seesText(QStringLiteral("Approve")); },
        QStringLiteral("the proposed asset's next step")));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AssetDetailRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
