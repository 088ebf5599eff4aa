// The This Computer pane offscreen over its model: switches that act only on
// clicks, the refusal alert, folder rows and their removal.

#include "tests/support/FakeLoginItem.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/settings/ThisMacSettingsPane.h"
#include "viewmodels/settings/ThisMacPaneModel.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::thismacsettingspanetest {
namespace {

// Puts the pane's model over plain fields: the closures read agentEnabled and status when asked,
// so a test steers the agent service by setting a field and calling agentChanged. The file access
// manager works in a temporary home, which keeps the real one out of the test.
struct ThisMacPaneView : ::testing::Test
{
    test::AppTheme theme;
    QTemporaryDir home;
    test::FakeUserDefaults defaults;
    // Needs the home path and the defaults, so both are declared above it. The model below takes
    // this manager and the login item in turn.
    FileAccessManager files{defaults, {.realHome = home.path(), .printWarning = {}}};
    test::FakeLoginItem loginItem;
    bool agentEnabled = true;
    LocalAgentServiceStatus status = LocalAgentServiceStatus::connecting;
    // Holds what the switch asked for, in order. The request does not change agentEnabled, so a
    // test can tell what was asked from what is so.
    QList<bool> agentSwitches;
    // Filled when observe is called, and empty before that. Calling it plays the service's notice
    // that something changed.
    std::function<void()> agentChanged;
    // Left empty, it plays a person who closes the folder dialog without choosing.
    std::optional<QString> nextChosenFolder;

    ThisMacPaneModel model{{.isUserEnabled = [this] { return agentEnabled; },
                               .status = [this] { return status; },
                               .lastErrorMessage = [] { return std::optional<QString>(); },
                               .setUserEnabled = [this](bool on) { agentSwitches.append(on); },
                               .observe = [this](const QObject *,
                                              std::function<void()> onChange) { agentChanged = std::move(onChange); }},
        loginItem, files};

    ThisMacSettingsPane::ChooseFolder chooser()
    {
        // Answers within the call and opens no dialog. The chosen folder is not used up, so a
        // later click gets the same one until the test sets another.
        return [this](QWidget *, std::function<void(const QString &)> onChosen) {
            if (nextChosenFolder)
                onChosen(*nextChosenFolder);
        };
    }

    // The folder is really created under the temporary home, parents included, so the paths the
    // tests hand over exist on disk.
    QString folder(const QString &relative)
    {
        const QString path = QDir(home.path()).filePath(relative);
        QDir().mkpath(path);
        return path;
    }

    template <typename T>
    static T *named(const QWidget &pane, const QString &name)
    {
        // A missing widget fails the test but still returns null, because gtest's ASSERT macros
        // work only in functions that return void.
        T *found = pane.findChild<T *>(name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
};

TEST_F(ThisMacPaneView, SwitchesShowTheStateAndActOnlyOnClicks)
{
    ThisMacSettingsPane pane(model, u"Commands run without the boundary."_s, chooser());
    pane.resize(560, 640);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    auto *agents = named<QCheckBox>(pane, u"thisMac.agents"_s);
    EXPECT_TRUE(agents->isChecked());
    EXPECT_EQ(named<QLabel>(pane, u"thisMac.agentStatus"_s)->text(), u"Connecting…"_s);
    EXPECT_EQ(named<QLabel>(pane, u"SettingsPaneNotice"_s)->text(), u"Commands run without the boundary."_s);

    // The service turning off redraws the line and sends nothing back.
    agentEnabled = false;
    // Changing the flag alone is invisible to the pane; this call is what makes it read the state
    // again.
    agentChanged();
    EXPECT_FALSE(agents->isChecked());
    EXPECT_EQ(named<QLabel>(pane, u"thisMac.agentStatus"_s)->text(), u"Off"_s);
    EXPECT_TRUE(agentSwitches.isEmpty());
    QTest::mouseClick(agents, Qt::LeftButton);
    // The switch stood at off, so the click asks for on. Exactly one entry also shows that the
    // earlier redraw was not taken for a click.
    EXPECT_EQ(agentSwitches, QList<bool>{true});

    auto *login = named<QCheckBox>(pane, u"thisMac.openAtLogin"_s);
    EXPECT_FALSE(login->isChecked());
    // isHidden() asks about the label's own state, whatever its parents are doing.
    EXPECT_TRUE(named<QLabel>(pane, u"thisMac.openAtLoginCaption"_s)->isHidden());
    // A click flips a check box by itself, so finding it unchecked after the refused change means
    // the pane has set it back.
    loginItem.changesSucceed = false;
    QTest::mouseClick(login, Qt::LeftButton);
    // The switch shows what the desktop holds after the failed attempt.
    EXPECT_FALSE(login->isChecked());
    auto *caption = named<QLabel>(pane, u"thisMac.openAtLoginCaption"_s);
    EXPECT_FALSE(caption->isHidden());
    EXPECT_TRUE(caption->text().startsWith(u"Quorell couldn't change this."_s));
    EXPECT_TRUE(test::saveGrab(pane.grab().toImage(), u"ThisMacSettingsPane"_s));
}

TEST_F(ThisMacPaneView, ACredentialLocationIsRefusedWithAnAlertNamingIt)
{
    ThisMacSettingsPane pane(model, std::nullopt, chooser());
    pane.show();
    const QString ssh = folder(u".ssh"_s);
    nextChosenFolder = ssh;
    QTest::mouseClick(named<QAbstractButton>(pane, u"thisMac.addFolder"_s), Qt::LeftButton);
    // The alert is found right after the click returns, so it must open without blocking in a loop
    // of its own.
    auto *alert = named<QMessageBox>(pane, u"thisMac.refusal"_s);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), u"Agents can't use this folder"_s);
    EXPECT_TRUE(alert->text().startsWith(ssh + u" is a credential location"_s));
    // A refused folder must not slip into the allowed list behind the alert.
    EXPECT_TRUE(model.allowedFolders().isEmpty());
    alert->button(QMessageBox::Ok)->click();
    // Dismissing the alert clears the refusal in the model too, not just the window.
    EXPECT_FALSE(model.refusedFolderPath());
}

TEST_F(ThisMacPaneView, FolderRowsFollowTheListsAndRemoveTheirOwn)
{
    // Added through the manager before the pane exists, so the credentials section has to be there
    // from the start.
    ASSERT_TRUE(files.addCredentialFolder(folder(u".aws"_s)));
    ThisMacSettingsPane pane(model, std::nullopt, chooser());
    pane.resize(560, 700);
    pane.show();
    const QString code = folder(u"code"_s);
    const QString notes = folder(u"notes"_s);
    for (const QString &path : {code, notes}) {
        nextChosenFolder = path;
        QTest::mouseClick(named<QAbstractButton>(pane, u"thisMac.addFolder"_s), Qt::LeftButton);
    }
    // A row's object name is a prefix followed by the folder's full path, which lets the test pick
    // out one folder's row.
    QWidget *codeRow = named<QWidget>(pane, u"thisMac.folder:"_s + code);
    ASSERT_TRUE(codeRow);
    // The remove buttons share one name, so the search starts from the row; from the pane it could
    // find another folder's button.
    auto *remove = codeRow->findChild<QAbstractButton *>(u"thisMac.remove"_s);
    EXPECT_EQ(remove->toolTip(), u"Remove"_s);
    EXPECT_TRUE(remove->accessibleName().startsWith(u"Remove "_s));
    EXPECT_TRUE(pane.findChild<QWidget *>(u"thisMac.credential:"_s + QDir(home.path()).filePath(u".aws"_s)));
    EXPECT_TRUE(test::saveGrab(pane.grab().toImage(), u"ThisMacSettingsPaneFolders"_s));

    remove->click();
    // Lets the lists' redraw finish before the rows are looked up again.
    QCoreApplication::processEvents();
    EXPECT_FALSE(pane.findChild<QWidget *>(u"thisMac.folder:"_s + code));
    // The neighbouring row must survive, which shows that the button removed its own folder and no
    // other.
    EXPECT_TRUE(pane.findChild<QWidget *>(u"thisMac.folder:"_s + notes));

    // The credentials section goes with its last folder.
    pane.findChild<QWidget *>(u"thisMac.credential:"_s + QDir(home.path()).filePath(u".aws"_s))
        ->findChild<QAbstractButton *>(u"thisMac.remove"_s)
        ->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.credentialFolders().isEmpty());
}

} // namespace
} // namespace quorell::thismacsettingspanetest
