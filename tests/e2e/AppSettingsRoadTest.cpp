#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/PaintedContrast.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownWidgets.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabBar>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

class AppSettingsRoad : public testing::TestWithParam<QSize>
{};

// The login item's folder for the road alone: the person's own autostart
// entries are never touched, whatever session the road runs in.
class AppSettingsConfigHome
{
public:
    AppSettingsConfigHome()
        : m_saved(qgetenv("XDG_CONFIG_HOME"))
        , m_wasSet(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", m_folder.path().toUtf8());
    }
    ~AppSettingsConfigHome()
    {
        if (m_wasSet)
            qputenv("XDG_CONFIG_HOME", m_saved);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QString autostartEntry() const { return m_folder.filePath(QStringLiteral("autostart/quorell.desktop")); }

private:
    QTemporaryDir m_folder;
    QByteArray m_saved;
    bool m_wasSet;
};

} // namespace

// Settings through Ctrl+,: This Computer turns the login item on and off
// (its autostart entry comes and goes), Appearance saves a voice and the
// window rebuilds its panes in it, Notifications turns them on for this
// computer, says why none can show once the desktop's notification service
// is gone, and shows the account's switch, About shows the build and opens the typography credits and each
// legal page with its text and its link to the published one.
TEST_P(AppSettingsRoad, ThisComputerAppearanceNotificationsAndAbout)
{
    AppUnderTest app(GetParam(), QStringLiteral("app-settings"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    const AppSettingsConfigHome configHome;
    const QString entry = configHome.autostartEntry();

    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("This Computer")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Open Quorell at login")));
    // The window fits on a screen of the main window's default size, with
    // every tab's title whole.
    QWidget *settings = shownSettingsWindow();
    ASSERT_TRUE(settings);
    EXPECT_LE(settings->frameGeometry().width(), 820);
    EXPECT_TRUE(settings->screen()->availableGeometry().contains(settings->frameGeometry()))
        << "part of the window lies off the screen";
    auto *tabs = settings->findChild<QTabBar *>();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabTitlesNotShownWhole(*tabs), QStringList());
    EXPECT_TRUE(person.seesText(QStringLiteral("Folders agents can use")));
    person.look(QStringLiteral("this-computer"));
    auto *login = shownNamed<QCheckBox>(QStringLiteral("thisMac.openAtLogin"));
    ASSERT_TRUE(login);
    ASSERT_TRUE(person.click(login));
    ASSERT_TRUE(person.waitUntil([&] { return QFile::exists(entry); }, QStringLiteral("the autostart entry written")));
    EXPECT_TRUE(login->isChecked());
    person.look(QStringLiteral("opens-at-login"));
    ASSERT_TRUE(person.click(login));
    ASSERT_TRUE(person.waitUntil([&] { return !QFile::exists(entry); }, QStringLiteral("the autostart entry removed")));
    EXPECT_FALSE(login->isChecked());

    // Agents may work on this computer: it registers with the backend and
    // its relay connects.
    ASSERT_TRUE(person.click(QStringLiteral("Let agents work on this computer")));
    auto *agentStatus = shownNamed<QLabel>(QStringLiteral("thisMac.agentStatus"));
    ASSERT_TRUE(agentStatus);
    EXPECT_TRUE(person.waitUntil([&] { return agentStatus->text() == QStringLiteral("Connected"); },
        QStringLiteral("the local agent connected")))
        << agentStatus->text().toStdString();
    person.look(QStringLiteral("agents-on-this-computer"));
    ASSERT_TRUE(person.click(QStringLiteral("Let agents work on this computer")));

    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("Appearance")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Voice")));
    auto *voice = shownNamed<QComboBox>(QStringLiteral("appearance.voice"));
    ASSERT_TRUE(voice);
    ASSERT_TRUE(pickFromList(person, voice, QStringLiteral("Bookish")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Saving applies the new voice everywhere at once.")));
    person.look(QStringLiteral("voice-drafted"));
    const QPointer<QWidget> drafted = voice->window()->findChild<QWidget *>(QStringLiteral("AppearanceSettingsPane"));
    ASSERT_TRUE(person.click(QStringLiteral("Save")));
    // The window's content is made anew in the saved voice.
    ASSERT_TRUE(person.waitUntil(
        [&] {
            auto *pane = shownNamed<QWidget>(QStringLiteral("AppearanceSettingsPane"));
            return pane && pane != drafted.data();
        },
        QStringLiteral("the panes rebuilt")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Editorial, page\u2011like")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Saving applies the new voice everywhere at once.")));
    person.look(QStringLiteral("voice-saved"));

    // The explanation tells of the appearance chosen.
    auto *appearance = shownNamed<QComboBox>(QStringLiteral("appearance.appearance"));
    ASSERT_TRUE(appearance);
    ASSERT_TRUE(pickFromList(person, appearance, QStringLiteral("Dark")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Quorell stays dark, whatever your desktop's appearance.")));
    EXPECT_FALSE(person.seesTextContaining(QStringLiteral("follows your desktop")));
    person.look(QStringLiteral("appearance-dark"));
    // Its list opens in the same dark colours: on the pane's ground, the
    // chosen row in a muted dark fill, each row's words plain to read.
    ASSERT_TRUE(person.click(appearance));
    const SeenItem chosen = person.waitToSeeItem(QStringLiteral("Dark"));
    const SeenItem other = person.waitToSeeItem(QStringLiteral("Light"));
    ASSERT_TRUE(chosen && other);
    person.look(QStringLiteral("appearance-list-dark"));
    const QRgb paneGround = groundIn(appearance->parentWidget()->grab().toImage());
    const auto rowGround = [&](const SeenItem &row) {
        return groundIn(row.view->window()->grab(person.seenRect(row)).toImage());
    };
    EXPECT_EQ(QColor(rowGround(other)).name(), QColor(paneGround).name()) << "a row off the pane's ground";
    const QColor chosenGround(rowGround(chosen));
    EXPECT_TRUE(chosenGround.lightness() < 128 && chosenGround.hsvSaturation() < 64)
        << "the chosen row lit up in " << chosenGround.name().toStdString();
    for (const SeenItem &row : {chosen, other})
        EXPECT_GE(person.contrastOf(*row.view->window(), person.seenRect(row)), 4.5) << row.text.toStdString();
    person.press(Qt::Key_Escape);
    ASSERT_TRUE(
        person.waitUntil([&] { return !QApplication::activePopupWidget(); }, QStringLiteral("the list closed")));
    ASSERT_TRUE(pickFromList(person, appearance, QStringLiteral("System")));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("System follows your desktop's light or dark appearance.")));

    // Notifications: never turned on here, they are offered; once on, the
    // offer goes. Without a notification service on the session bus the
    // pane says why nothing can show and what to do.
    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("Notifications")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Push notifications")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Unanswered approvals")));
    ASSERT_TRUE(
        person.waitToSee(QStringLiteral("Quorell shows no notifications on this computer until you turn them on.")));
    person.look(QStringLiteral("notifications"));
    ASSERT_TRUE(person.click(QStringLiteral("Turn on notifications")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Turn on notifications")); },
        QStringLiteral("the offer to go once notifications are on")));
    person.look(QStringLiteral("notifications-on"));
    app.notificationServer().stop();
    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("Appearance")));
    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("Notifications")));
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("No notification service answers in this desktop session")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Turn on notifications")));
    person.look(QStringLiteral("no-notification-service"));

    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("About")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Version")));
    auto *version = shownNamed<QLabel>(QStringLiteral("about.version.value"));
    ASSERT_TRUE(version);
    EXPECT_NE(version->text(), QStringLiteral("Unknown"));
    person.look(QStringLiteral("about"));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("about.typographyCredits")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Fonts that ship inside Quorell")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Full license text")));
    person.look(QStringLiteral("typography-credits"));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("about.done")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Typography credits")));

    ASSERT_TRUE(person.click(QStringLiteral("Terms & Conditions")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Quorell Terms of Service")));
    EXPECT_TRUE(person.seesText(QStringLiteral(
        "The current Terms of Service is published on quorell.com. The app and the website share that one text.")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Read the Terms of Service on quorell.com")));
    person.look(QStringLiteral("terms"));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("about.done")));
    ASSERT_TRUE(person.click(QStringLiteral("Privacy Policy")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Quorell Privacy Policy")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Read the Privacy Policy on quorell.com")));
    person.look(QStringLiteral("privacy"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AppSettingsRoad, roadWindowSizes(), windowSizeName);

} // namespace quorell::e2e
