/*
 * Drives the app against a fake backend, as a person would, through the settings page of a wyrle:
 * renaming it, keeping details out of notifications, giving it a photo and deleting it. Each road
 * launches its own app at the window size under test, signs in, acts on what is on screen, and
 * then checks both the visible result and the requests the backend recorded. The helpers before
 * the tests read those recorded requests or sample pixels of the icons. Steps within a road depend
 * on the ones before, since saved bodies are read by position and request counts cover the whole
 * run.
 */
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"
#include "tools/fakebackend/Reply.h"

#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

// The parameter is the window size handed to AppUnderTest, so a road has to cope with both the
// narrow and the wide layout.
class WyrleSettingsRoad : public testing::TestWithParam<QSize>
{};

// The file dialog is a window of its own, so it is looked for among the top-level widgets by
// object name. Null while none is visible, which lets a wait poll this function.
QFileDialog *shownWyrlePhotoDialog()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QFileDialog *>(top);
        if (dialog && dialog->objectName() == u"wyrle-settings-photo-picker" && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The PUT bodies the backend got for the wyrle, oldest first.
QList<QJsonObject> wyrleSettingsPuts(AppUnderTest &app, const QByteArray &target)
{
    // The index is the order of the saves: in the first road 0 is the rename and 1 the privacy
    // switch. The target must match whole, so a PUT to a path below the wyrle isn't counted.
    QList<QJsonObject> bodies;
    for (const fake::Request &request : app.backend().requests()) {
        if (request.method == "PUT" && request.target == target)
            bodies.append(QJsonDocument::fromJson(request.body).object());
    }
    return bodies;
}

// Each match adds true as 1. The caller passes the wyrle's path with "/avatar" appended.
int wyrleAvatarUploads(AppUnderTest &app, const QByteArray &target)
{
    int uploads = 0;
    for (const fake::Request &request : app.backend().requests())
        uploads += request.method == "POST" && request.target == target;
    return uploads;
}

// A wyrle icon seen in the place named (not the settings page's own) that
// shows the photo's red half, as a person tells the picture from the disc.
bool seesTheRedPhotoAsAWyrleIcon(Person &person, const QString &in)
{
    for (QWidget *icon : person.seenNamed(QStringLiteral("WyrleIcon"))) {
        if (!Person::around(icon, in))
            continue;
        // The centre pixel decides. The photo's red (200, 30, 30) passes, as 200 > 150 and 30 <
        // 100; its blue (30, 30, 200) fails both tests. The margins leave room for slight colour
        // shifts from scaling.
        const QColor shown = icon->grab().toImage().pixelColor(icon->width() / 2, icon->height() / 2);
        if (shown.red() > 150 && shown.blue() < 100)
            return true;
    }
    return false;
}

// A person renames their wyrle in its settings and the sidebar follows,
// keeps details out of its notifications, and gives it a photo: chosen in
// the file dialog, moved and scaled under the circle, and shown as the icon
// there, then as the wyrle's icon in the switcher and beside the overview's
// settings button (the narrow layout's header).
TEST_P(WyrleSettingsRoad, RenameSwitchPrivacyAndTakeAPhoto)
{
    AppUnderTest app(GetParam(), QStringLiteral("wyrle-settings-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    const QByteArray wyrlePath = "/api/v1/wyrles/0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11";

    ASSERT_TRUE(person.clickNamed(QStringLiteral("Wyrle Settings")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Keep details out of notifications")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Every agent here knows\u2026")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Delete Wyrle\u2026"))) << "the default wyrle stays";
    person.look(QStringLiteral("settings"));
    auto *privacy =
        qobject_cast<QCheckBox *>(person.waitToSee(QStringLiteral("Keep details out of notifications")).data());
    ASSERT_TRUE(privacy);
    EXPECT_TRUE(checkBoxStandsOutInBothAppearances(app, *privacy, QStringLiteral("privacy")));

    // Ctrl+A selects the old name so that typing replaces it instead of adding to it; Return then
    // commits the field.
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Name")));
    person.press(Qt::Key_A, Qt::ControlModifier);
    person.type(QStringLiteral("Home Base"));
    person.press(Qt::Key_Return);
    ASSERT_TRUE(waitToSeeTheOpenWyrle(person, QStringLiteral("Home Base"))) << "the switcher shows the new name";
    // Whole bodies are compared, so a rename that also sent other fields would fail. If no PUT was
    // recorded, value(0) gives an empty object and the comparison fails without reading out of
    // range.
    EXPECT_EQ(wyrleSettingsPuts(app, wyrlePath).value(0),
        (QJsonObject{{QStringLiteral("name"), QStringLiteral("Home Base")}}));
    person.look(QStringLiteral("renamed"));
    ASSERT_TRUE(openTheWyrleSettings(person));

    ASSERT_TRUE(person.click(QStringLiteral("Keep details out of notifications")));
    // Two counts the rename and this save. Had the rename been sent twice, the count would be
    // reached too early and the body check at index 1 would fail.
    ASSERT_TRUE(person.waitUntil([&] { return wyrleSettingsPuts(app, wyrlePath).size() == 2; },
        QStringLiteral("the privacy saved")));
    EXPECT_EQ(wyrleSettingsPuts(app, wyrlePath).value(1),
        (QJsonObject{{QStringLiteral("settings"), QJsonObject{{QStringLiteral("notification_privacy"), true}}}}));

    // Red fills x 0 to 399 and blue 400 to 799, so the border runs through the middle. A crop that
    // ignored the drag would have that border at its centre instead of plain red.
    QImage photo(800, 800, QImage::Format_RGB32);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter painter(&photo);
        painter.fillRect(0, 0, 400, 800, QColor(200, 30, 30));
        painter.fillRect(400, 0, 400, 800, QColor(30, 30, 200));
    }
    // Only the bare file name is typed into the dialog later, so the photo has to lie in the
    // folder the dialog opens in.
    ASSERT_TRUE(photo.save(QDir::home().filePath(QStringLiteral("garden.png"))));
    ASSERT_TRUE(person.click(QStringLiteral("Change")));
    ASSERT_TRUE(person.click(person.waitToSee(QStringLiteral("Photo\u2026"))));
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(person.waitUntil([&] { return (dialog = shownWyrlePhotoDialog()); },
        QStringLiteral("the dialog to choose the photo in")));
    // "fileNameEdit" is the name Qt gives the text field in its own file dialog; a native system
    // dialog has no such widget to find.
    ASSERT_TRUE(person.clickNamed(QStringLiteral("fileNameEdit")));
    person.type(QStringLiteral("garden.png"));
    person.press(Qt::Key_Return);

    // Held as a QPointer because it is used again after the drag and zoom: it turns null if the
    // sheet is destroyed meanwhile, where a plain pointer would dangle.
    const QPointer<QWidget> usePhoto = person.waitToSee(QStringLiteral("Use Photo"));
    ASSERT_TRUE(usePhoto);
    EXPECT_TRUE(person.seesText(QStringLiteral("Move and Scale")));
    person.look(QStringLiteral("crop"));
    // Moved right and scaled up: the circle holds the red half only.
    QWidget *crop = usePhoto->window();
    QWindow *sheet = crop->windowHandle();
    const QPoint centre = crop->rect().center();
    QTest::mousePress(sheet, Qt::LeftButton, {}, centre);
    // Ten moves of 12 pixels, from 12 to 120, end where the button is released. Dragging the
    // picture right brings its left, red half under the circle.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(sheet, centre + QPoint(step * 12, 0));
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, centre + QPoint(120, 0));
    // An angle delta of 240 is two usual wheel notches of 120, sent with Ctrl held.
    QWheelEvent zoom(QPointF(centre), crop->mapToGlobal(QPointF(centre)), {}, QPoint(0, 240), Qt::NoButton,
        Qt::ControlModifier, Qt::NoScrollPhase, false);
    // The event goes straight to the widget under the centre, or to the sheet itself when no child
    // lies there. sendEvent handles it before returning, so an event on the stack is fine.
    QApplication::sendEvent(crop->childAt(centre) ? crop->childAt(centre) : crop, &zoom);
    person.look(QStringLiteral("moved"));
    ASSERT_TRUE(person.click(usePhoto));

    ASSERT_TRUE(person.waitUntil([&] { return wyrleAvatarUploads(app, wyrlePath + "/avatar") == 1; },
        QStringLiteral("the photo uploaded")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Change"))) << "the upload ended";
    EXPECT_FALSE(person.seesText(QStringLiteral("Move and Scale")));
    QWidget *icon = person.window().findChild<QWidget *>(QStringLiteral("WyrleSettingsIcon"));
    // findChild also returns hidden widgets, hence the check that the person sees it.
    ASSERT_TRUE(icon && person.sees(*icon));
    const QColor shown = icon->grab().toImage().pixelColor(icon->width() / 2, icon->height() / 2);
    EXPECT_GT(shown.red(), 150) << "the icon shows the red half of the photo";
    EXPECT_LT(shown.blue(), 100);
    person.look(QStringLiteral("photo"));

    // Without the mobile root the switcher stands beside the settings page, so it is checked
    // before moving to the overview. The narrow layout has to go back first to reach its header.
    if (person.seenNamed(QStringLiteral("MobileRootView")).isEmpty()) {
        ASSERT_TRUE(
            person.waitUntil([&] { return seesTheRedPhotoAsAWyrleIcon(person, QStringLiteral("wyrle-switcher")); },
                QStringLiteral("the photo as the switcher's icon")));
        ASSERT_TRUE(person.click(QStringLiteral("Overview")));
        ASSERT_TRUE(
            person.waitUntil([&] { return seesTheRedPhotoAsAWyrleIcon(person, QStringLiteral("ToolbarChrome")); },
                QStringLiteral("the photo as the toolbar's icon")));
    } else {
        ASSERT_TRUE(person.click(QStringLiteral("Back")));
        ASSERT_TRUE(
            person.waitUntil([&] { return seesTheRedPhotoAsAWyrleIcon(person, QStringLiteral("MobileChatsRootView")); },
                QStringLiteral("the photo as the header's icon")));
    }
    person.look(QStringLiteral("photo-everywhere"));
}

// A person deletes the shared wyrle from its settings after confirming: while
// the delete runs the page cannot be left, a failed one says so and keeps the
// page, and once done the page goes and the switcher no longer offers the wyrle.
TEST_P(WyrleSettingsRoad, DeletingASharedWyrleLeavesItsSettings)
{
    AppUnderTest app(GetParam(), QStringLiteral("wyrle-settings-delete-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(switchToStudio(person));
    app.checks().expectFailedRequest("GET", "/api/v1/wyrles/{id}/saved-documents", 404,
        QStringLiteral("the wyrle's memory pages may be asked once more while the app learns that the wyrle went"));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Wyrle Settings")));
    const QString settingsShown = QStringLiteral("Keep details out of notifications");
    // The narrow layout's Back over the page; the desktop pane has none.
    const auto back = [&person]() -> QWidget * {
        // Looked up anew on each call, so no pointer is kept across changes of the page.
        const QList<QWidget *> seen = person.seenNamed(QStringLiteral("mobile-chats-back"));
        return seen.isEmpty() ? nullptr : seen.first();
    };
    const bool narrow = back() != nullptr;

    // A delete the server fails: Back waits for it, then the error shows
    // and Back comes back.
    app.checks().expectFailedRequest("DELETE", "/api/v1/wyrles/{id}", 500,
        QStringLiteral("the road fails the first delete"));
    app.checks().expectShown(QStringLiteral("Couldn't delete the wyrle. Try again."),
        QStringLiteral("the failed delete says so"));
    // The hold must be in place before the click, or the delete could be answered before the page
    // is checked. Nothing releases a second request, so the later delete relies on this hold
    // covering just one.
    std::shared_ptr<fake::Gate> held = app.backend().on("DELETE", "/api/v1/wyrles/{wyrle_id}").hold();
    // The two texts differ by the ellipsis alone: the first opens the question, the second
    // confirms it.
    ASSERT_TRUE(person.click(person.waitToSee(QStringLiteral("Delete Wyrle\u2026"))));
    ASSERT_TRUE(person.click(person.waitToSee(QStringLiteral("Delete Wyrle"))));
    ASSERT_TRUE(person.waitUntil([&] { return held->hasArrived(); }, QStringLiteral("the delete sent")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Deleting\u2026")));
    if (narrow) {
        ASSERT_TRUE(back());
        EXPECT_FALSE(back()->isEnabled()) << "Back stays off while the wyrle is being deleted";
        // A disabled button doesn't prove that the keyboard route is closed too, so the shortcut
        // is tried while the reply is still held.
        person.press(QKeySequence(QKeySequence::Back));
        EXPECT_TRUE(person.seesText(settingsShown)) << "the Back shortcut left the page mid-delete";
    }
    person.look(QStringLiteral("deleting"));
    held->release(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("Server error")}}, 500));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Couldn't delete the wyrle. Try again.")));
    EXPECT_TRUE(person.seesText(settingsShown));
    if (narrow) {
        ASSERT_TRUE(back());
        EXPECT_TRUE(back()->isEnabled()) << "Back is on again after the failed delete";
    }
    person.look(QStringLiteral("delete-failed"));

    ASSERT_TRUE(person.click(person.waitToSee(QStringLiteral("Delete Wyrle\u2026"))));
    const QPointer<QWidget> confirm = person.waitToSee(QStringLiteral("Delete Wyrle"));
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(person.seesText(QStringLiteral("Delete Studio?")));
    person.look(QStringLiteral("confirm-delete"));
    ASSERT_TRUE(person.click(confirm));

    ASSERT_TRUE(
        person.waitUntil([&] { return !person.seesText(settingsShown); }, QStringLiteral("the settings page left")));
    // The held delete that failed and the one that worked make two; a confirm that sent its
    // request twice would make three.
    int deletes = 0;
    for (const fake::Request &request : app.backend().requests())
        deletes +=
            request.method == "DELETE" && request.target == "/api/v1/wyrles/a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22";
    EXPECT_EQ(deletes, 2);
    // The page leaves first; the switcher follows once the wyrles are read again.
    EXPECT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Wyrle: Studio")); },
        QStringLiteral("the deleted wyrle gone from the switcher")));
    person.look(QStringLiteral("deleted"));
}

// Runs both roads once for each size from roadWindowSizes().
INSTANTIATE_TEST_SUITE_P(WindowSizes, WyrleSettingsRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
