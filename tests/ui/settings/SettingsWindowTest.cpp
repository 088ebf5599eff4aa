#include "ui/settings/SettingsWindow.h"

#include "tests/services/appstate/AppStateFixture.h"
#include "ui/settings/SettingsWindowReader.h"
#include "ui/settings/SettingsWorkspaceView.h"
#include "viewmodels/settings/SettingsWorkspaceModel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Saves the window's image beside the build for a person to look at, and
// checks that something was drawn on it.
void saveSettingsGrab(QWidget &widget, const QString &name)
{
    const QImage image = widget.grab().toImage();
    ASSERT_EQ(image.size(), widget.size() * image.devicePixelRatio());
    const QRgb corner = image.pixel(0, 0);
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; y += 4)
        for (int x = 0; x < image.width() && !drawn; x += 4)
            drawn = image.pixel(x, y) != corner;
    EXPECT_TRUE(drawn) << name.toStdString() << " is blank";
    const QDir grabs(QCoreApplication::applicationDirPath() + QStringLiteral("/../grabs"));
    grabs.mkpath(QStringLiteral("."));
    EXPECT_TRUE(image.save(grabs.filePath(name + QStringLiteral(".png"))));
}

QString settingsLabelText(const QWidget &content, const QString &name)
{
    const auto *label = content.findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

const SettingsWindowRoot::Inputs settingsSignedIn{.showsSettings = true, .accountId = QStringLiteral("uid-1")};

class SettingsWindowTest : public test::AppStateFixture
{
protected:
    AppState &appState = makeState();

    // Shows the window and waits for the platform to make it active.
    static void open(QWidget &window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST_F(SettingsWindowTest, SignedOutShowsTheSignInNote)
{
    SettingsWindowRoot root(appState, {});
    SettingsWindow window(root, appState);
    EXPECT_EQ(window.content().objectName(), QStringLiteral("settingsSignInNote"));
    EXPECT_EQ(settingsLabelText(window.content(), QStringLiteral("title")), QStringLiteral("Sign in to change settings"));
    EXPECT_EQ(settingsLabelText(window.content(), QStringLiteral("description")),
              QStringLiteral("Settings open once you're signed in to Quorell."));
    EXPECT_EQ(window.size(), SettingsWindow::idealWindowSize);
    EXPECT_EQ(window.minimumSize(), SettingsWindow::minimumWindowSize);

    open(window);
    EXPECT_TRUE(root.isOpen());
    EXPECT_FALSE(root.pendingOpen());
    EXPECT_FALSE(root.openedShowingSettings());
    saveSettingsGrab(window, QStringLiteral("settings-signed-out"));
}

TEST_F(SettingsWindowTest, ARequiredUpdateReplacesTheContentWhateverTheSignIn)
{
    for (const bool signedIn : {false, true}) {
        SettingsWindowRoot root(appState, {.requiresAppUpdate = true, .showsSettings = signedIn});
        SettingsWindow window(root, appState);
        EXPECT_EQ(window.content().objectName(), QStringLiteral("UpdateRequiredView"));
        EXPECT_EQ(settingsLabelText(window.content(), QStringLiteral("title")), QStringLiteral("Update Quorell"));
        open(window);
        EXPECT_FALSE(root.pendingOpen());
        if (signedIn)
            saveSettingsGrab(window, QStringLiteral("settings-update-required"));
    }
}

TEST_F(SettingsWindowTest, OpeningSignedInShowsFreshPanesThatHandleTheOpening)
{
    SettingsWindowRoot root(appState, settingsSignedIn);
    SettingsWindow window(root, appState);
    const QPointer<QWidget> before = &window.content();
    appState.setRequestedSettingsPane(WorkspaceTabType::budget());

    open(window);

    EXPECT_TRUE(before.isNull()) << "an opening showing settings builds the panes anew";
    auto &panes = dynamic_cast<SettingsWorkspaceView &>(window.content());
    EXPECT_FALSE(root.pendingOpen());
    EXPECT_EQ(panes.currentPage().objectName(), QStringLiteral("usage"));
    EXPECT_EQ(panes.paneList().currentItem()->text(), QStringLiteral("Usage"));
    saveSettingsGrab(window, QStringLiteral("settings-panes"));
}

TEST_F(SettingsWindowTest, ListsEveryPaneInOrderAndClicksReachTheList)
{
    SettingsWindowRoot root(appState, settingsSignedIn);
    SettingsWindow window(root, appState);
    open(window);
    auto &panes = dynamic_cast<SettingsWorkspaceView &>(window.content());
    QListWidget &list = panes.paneList();

    QStringList titles;
    for (int row = 0; row < list.count(); ++row)
        titles << list.item(row)->text();
    const QStringList expected{QStringLiteral("AI"),         QStringLiteral("Apps"),       QStringLiteral("Learning"),
                               QStringLiteral("Usage"),      QStringLiteral("This Mac"),   QStringLiteral("Appearance"),
                               QStringLiteral("Notifications"), QStringLiteral("Account"), QStringLiteral("About")};
    EXPECT_EQ(titles, expected);

    // The reader lies under the content and takes no click.
    const QRect about = list.visualItemRect(list.item(8));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, about.center());
    EXPECT_EQ(panes.model().selectedPane(), SettingsPane::about);
    EXPECT_EQ(panes.currentPage().objectName(), QStringLiteral("about"));
}

TEST_F(SettingsWindowTest, ComingBackFromAnotherWindowIsNoNewOpening)
{
    SettingsWindowRoot root(appState, settingsSignedIn);
    SettingsWindow window(root, appState);
    int openings = 0;
    QObject::connect(&root, &SettingsWindowRoot::changed, [&](SettingsWindowRoot::Field field) {
        openings += field == SettingsWindowRoot::Field::isOpen && root.isOpen();
    });
    open(window);
    QPointer<QWidget> panes = &window.content();

    QWidget other;
    open(other);
    open(window);

    EXPECT_EQ(openings, 1);
    EXPECT_FALSE(panes.isNull()) << "the panes are kept while the window stays open";
}

TEST_F(SettingsWindowTest, EveryCloseIsReportedAndForgetsTheOrigin)
{
    SettingsWindowRoot root(appState, settingsSignedIn);
    SettingsWindow window(root, appState);
    for (int round = 0; round < 2; ++round) {
        appState.setSettingsOpenedFrom(AnalyticsEntryPoint::sidebar);
        open(window);
        EXPECT_TRUE(root.isOpen());
        window.close();
        EXPECT_FALSE(root.isOpen());
        EXPECT_FALSE(root.pendingOpen());
        EXPECT_EQ(appState.settingsOpenedFrom(), std::nullopt);
    }
}

TEST_F(SettingsWindowTest, ANewSignInWhileOpenRebuildsThePanes)
{
    SettingsWindowRoot root(appState, settingsSignedIn);
    SettingsWindow window(root, appState);
    open(window);
    const QPointer<QWidget> before = &window.content();
    dynamic_cast<SettingsWorkspaceView &>(window.content()).model().selectPane(SettingsPane::about);

    root.setInputs({.showsSettings = true, .accountId = QStringLiteral("uid-2")});

    EXPECT_TRUE(before.isNull());
    EXPECT_FALSE(root.pendingOpen());
    // The window keeps its last pane for the new account's panes.
    auto &panes = dynamic_cast<SettingsWorkspaceView &>(window.content());
    EXPECT_EQ(panes.currentPage().objectName(), QStringLiteral("about"));
    EXPECT_TRUE(panes.isVisible());
}

TEST_F(SettingsWindowTest, SigningInWhileOpenSwapsTheNoteForPanes)
{
    SettingsWindowRoot root(appState, {});
    SettingsWindow window(root, appState);
    open(window);
    root.setInputs(settingsSignedIn);
    EXPECT_NE(dynamic_cast<SettingsWorkspaceView *>(&window.content()), nullptr);
    // The window was opened signed out: the panes had no opening to handle.
    EXPECT_FALSE(root.openedShowingSettings());
}

TEST_F(SettingsWindowTest, AReaderMadeInAVisibleWindowStartsOpen)
{
    SettingsWindowRoot root(appState, settingsSignedIn);
    SettingsWindow window(root, appState);
    open(window);

    SettingsWindowReader reader(window);
    int openings = 0;
    int closings = 0;
    reader.setCallbacks([&] { ++openings; }, [&] { ++closings; });
    EXPECT_TRUE(reader.state().isOpen);
    QWidget other;
    open(other);
    open(window);
    EXPECT_EQ(openings, 0);

    window.close();
    EXPECT_EQ(closings, 1);
    open(window);
    EXPECT_EQ(openings, 1);

    // Detached, it reports nothing.
    reader.attach(nullptr);
    window.close();
    EXPECT_EQ(closings, 1);
}

TEST_F(SettingsWindowTest, AReaderFollowsItsHostIntoAnotherWindow)
{
    QWidget first;
    QWidget second;
    auto *host = new QWidget(&first);
    SettingsWindowReader reader(*host);
    int openings = 0;
    reader.setCallbacks([&] { ++openings; }, {});

    host->setParent(&second);
    open(first);
    EXPECT_EQ(openings, 0);
    open(second);
    EXPECT_EQ(openings, 1);
}

} // namespace
} // namespace quorell
