// The "Running on this computer" section in a window over the real
// detection model: what a detection shows and the clicks on it, a grant
// through the open panel, the manual form and its failure line. Grabs of
// each state are saved for a person to look at.

#include "ui/aiconnections/RunningOnThisMacSection.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/FileDialogTyping.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/aiconnections/LocalDetectionFixture.h"
#include "ui/aiconnections/CredentialAccessDialog.h"
#include "ui/design/FormTextField.h"
#include "ui/settings/SettingsForm.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::runningonthismacsectiontest {
namespace {

// Runs the section inside a settings form and plays the part of the machine it searches. A test
// prepares files and grants, calls showSection(), then repeats one cycle: click, wait until a
// discovery or probe is pending, answer it, and check which rows are visible. The base fixture
// supplies the model, the pending discoveries, the credential files and the list of chosen
// connections. Because showSection() answers the section's first silent look itself, the next
// pending discovery belongs to the test's own action.
class RunningOnThisMacSectionTest : public test::LocalDetectionModelTest
{
protected:
    void TearDown() override
    {
        // The section holds a reference to the model, so its window goes before the base fixture
        // is torn down.
        window.reset();
        LocalDetectionModelTest::TearDown();
    }

    void showSection()
    {
        // The model is made here and not during set-up, so a test can first write credential
        // files, grant folders or make the transport hold its answers.
        makeModel();
        window = std::make_unique<SettingsForm>();
        window->resize(620, 900);
        window->addPart(new RunningOnThisMacSection(*model, window.get()));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Shown: the silent look asks the cache.
        ASSERT_TRUE(test::pumpUntil([this] { return discoveries.waiting() == 1; }));
        // An empty answer clears the silent look out of the way. Left pending, it would satisfy a
        // later wait for one waiting discovery before the test's own had begun.
        discoveries.answer({});
        test::pumpEvents();
    }

    // Names such as DetectionRowTitle occur once per card or row, so a caller passes the card to
    // search in. Without one the whole window is searched.
    template <typename T = QWidget>
    T &named(const QString &name, QWidget *within = nullptr) const
    {
        T *found = (within ? within : window.get())->findChild<T *>(name);
        if (!found)
            ADD_FAILURE() << "no " << name.toStdString();
        return *found;
    }

    // Visibility is judged relative to the window, so a hidden parent counts but the window's own
    // state does not. A name that is not found counts as not shown, which lets a test ask about
    // rows that may not have been built.
    bool shown(const QString &name) const
    {
        const QWidget *found = window->findChild<QWidget *>(name);
        return found && found->isVisibleTo(window.get());
    }

    // The visible rows of one kind, in order.
    QList<QWidget *> shownRows(const QString &name) const
    {
        // Hidden rows with the same name are left out, so the size is the number a person would
        // see.
        QList<QWidget *> rows;
        for (QWidget *row : window->findChildren<QWidget *>(name))
            if (row->isVisibleTo(window.get()))
                rows.append(row);
        return rows;
    }

    // The click goes through the window at the widget's position, so the widget is scrolled into
    // view and the layout settled first. The second pump lets the effects of the click run before
    // the test looks.
    void click(QWidget &widget)
    {
        window->ensureWidgetVisible(&widget);
        test::pumpEvents();
        test::clickThroughWindow(widget);
        test::pumpEvents();
    }

    test::AppTheme theme;
    std::unique_ptr<SettingsForm> window;
};

TEST_F(RunningOnThisMacSectionTest, ADetectionShowsItsFindsAndTheirActionsConnect)
{
    // Two profiles that differ in one point: default has a region and work has none. The caption
    // checks further down depend on it.
    write(u".aws/credentials"_s,
        "[default]\naws_access_key_id = A1\naws_secret_access_key = S1\nregion = us-west-2\n"
        "[work]\naws_access_key_id = A2\naws_secret_access_key = S2\n");
    // Granted before the section is shown, because showSection() is what creates the model.
    ASSERT_TRUE(fileAccess.addCredentialFolder(home() + u"/.aws"_s));
    showSection();
    EXPECT_FALSE(shown(u"AfterLocalDetection"_s));
    EXPECT_FALSE(shown(u"LocalDetectionNotFound"_s));
    EXPECT_TRUE(shown(u"ManualServerAddressField"_s));

    auto &detect = named<QPushButton>(u"DetectLocalServersButton"_s);
    EXPECT_EQ(detect.text(), u"Detect"_s);
    click(detect);
    // The button is locked and renamed as part of the click, before the discovery has an answer.
    EXPECT_FALSE(detect.isEnabled());
    EXPECT_EQ(detect.text(), u"Detecting…"_s);
    EXPECT_EQ(detect.accessibleName(), u"Detecting local servers"_s);
    ASSERT_TRUE(test::pumpUntil([&] { return discoveries.waiting() == 1; }));
    // A server that wants a key and can have it granted from local credentials. The second one
    // below has neither flag and lists three models, so the two cards must differ in both subtitle
    // and buttons.
    DetectedLocalProvider hermes = server(u"hermes"_s, 8642);
    hermes.requiresManualKey = true;
    hermes.supportsLocalCredentialGrant = true;
    discoveries.answer({hermes, server(u"openai_compatible"_s, 1234, {u"a"_s, u"b"_s, u"c"_s})});
    // The button becoming usable again marks the end of the detection, when the rows are final.
    ASSERT_TRUE(test::pumpUntil([&] { return detect.isEnabled(); }));
    test::saveGrab(*window, u"running-on-this-computer-found"_s);
    theme.setScheme(ColorScheme::dark);
    test::pumpEvents();
    test::saveGrab(*window, u"running-on-this-computer-found-dark"_s);
    // Back to light, so the rest of the test runs in the scheme it began with.
    theme.setScheme(ColorScheme::light);

    const QList<QWidget *> cards = shownRows(u"DetectedProviderCard"_s);
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(named<QLabel>(u"DetectionRowTitle"_s, cards.at(0)).text(), u"hermes server"_s);
    const auto subtitleOf = [this](QWidget *card) { return named<QLabel>(u"DetectionRowSubtitle"_s, card).text(); };
    EXPECT_EQ(subtitleOf(cards.at(0)), u"http://127.0.0.1:8642 • requires an API key"_s);
    // The count comes from the models in the answer: a, b and c make "3 models".
    EXPECT_EQ(subtitleOf(cards.at(1)), u"http://127.0.0.1:1234 • 3 models"_s);
    EXPECT_TRUE(named(u"DetectedProviderGrantAccessButton"_s, cards.at(0)).isVisibleTo(window.get()));
    EXPECT_FALSE(named(u"DetectedProviderGrantAccessButton"_s, cards.at(1)).isVisibleTo(window.get()));

    // Hermes answered: only OpenClaw is offered for set-up; gcloud too, AWS found.
    EXPECT_FALSE(shown(u"SetUpHermesAccessRow"_s));
    EXPECT_TRUE(shown(u"SetUpOpenClawAccessRow"_s));
    EXPECT_TRUE(shown(u"SetUpGcloudAccessRow"_s));
    EXPECT_FALSE(shown(u"SetUpAWSAccessRow"_s));
    EXPECT_FALSE(shown(u"DetectedVertexADCCard"_s));
    ASSERT_TRUE(shown(u"DetectedAWSProfileCard"_s));
    auto &picker = named<QComboBox>(u"DetectedAWSProfilePicker"_s);
    EXPECT_TRUE(picker.isVisibleTo(window.get()));
    EXPECT_EQ(picker.currentText(), u"default"_s);
    auto *awsCaption = &named<QLabel>(u"DetectionRowSubtitle"_s, &named(u"DetectedAWSProfileCard"_s));
    EXPECT_EQ(awsCaption->text(), u"AWS credentials found • us-west-2"_s);
    picker.setCurrentIndex(1);
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the test emits it.
    Q_EMIT picker.activated(1);
    EXPECT_EQ(model->selectedAWSProfile(), u"work"_s);
    // The work profile was written without a region, so the same label now asks for one where it
    // showed us-west-2 for default.
    EXPECT_EQ(awsCaption->text(), u"AWS credentials found • add a region to finish"_s);

    // The connections arrive in the order of the clicks, so the server is entry 0 and the AWS
    // profile entry 1. The profile is handed over although its region is still missing.
    click(named(u"DetectedProviderConnectButton"_s, cards.at(1)));
    click(named(u"DetectedAWSProfileConnectButton"_s));
    ASSERT_EQ(chosen.size(), 2);
    // The id joins the kind and the port, which keeps two servers of one kind on different ports
    // apart.
    EXPECT_EQ(chosen.at(0).server()->id, u"openai_compatible-1234"_s);
    EXPECT_EQ(chosen.at(1).awsProfile()->profile, u"work"_s);
}

TEST_F(RunningOnThisMacSectionTest, NothingFoundSaysSoOnceAndAGrantThroughTheOpenPanelDetectsAgain)
{
    showSection();
    click(named<QPushButton>(u"DetectLocalServersButton"_s));
    ASSERT_TRUE(test::pumpUntil([&] { return discoveries.waiting() == 1; }));
    discoveries.answer({});
    ASSERT_TRUE(test::pumpUntil([&] { return shown(u"LocalDetectionNotFound"_s); }));
    EXPECT_EQ(named<QLabel>(u"LocalDetectionNotFound"_s).text(),
        u"No local servers found on known ports. If yours runs on another port, enter it below."_s);
    EXPECT_EQ(shownRows(u"SetUpLocalAccessRow"_s).size(), 0); // named by their kind instead
    // With no server and no credentials found, the four kinds are offered for set-up.
    for (const char *row :
        {"SetUpHermesAccessRow", "SetUpOpenClawAccessRow", "SetUpAWSAccessRow", "SetUpGcloudAccessRow"})
        EXPECT_TRUE(shown(QString::fromUtf8(row))) << row;
    test::saveGrab(*window, u"running-on-this-computer-none-found"_s);
    // Hiding and showing the window displays the same result again. The error was reported when it
    // first appeared and must not be counted a second time.
    window->hide();
    window->show();
    test::pumpEvents();
    EXPECT_EQ(analytics.sent("provider_setup_error_shown").size(), 1);

    // A gcloud file picked where it lives: remembered, and read by the next detection.
    const QString adc = write(u"Keys/adc.json"_s,
        R"({"type":"authorized_user","client_id":"c","client_secret":"s","refresh_token":"r"})");
    auto &gcloudRow = named(u"SetUpGcloudAccessRow"_s);
    // The set-up rows share this button name, so the search is limited to the gcloud row.
    click(named<QPushButton>(u"SetUpLocalAccessButton"_s, &gcloudRow));
    auto &panel = named<CredentialAccessDialog>(u"CredentialAccessDialog"_s);
    EXPECT_EQ(panel.windowTitle(), u"Locate gcloud Credentials"_s);
    // Credential folders such as .aws begin with a dot and would be missing from the panel without
    // this filter.
    EXPECT_TRUE(panel.filter().testFlag(QDir::Hidden));
    // Only the start is compared, because the text goes on to name a usual location.
    EXPECT_TRUE(named<QLabel>(u"CredentialAccessMessage"_s, &panel)
                    .text()
                    .startsWith(u"Select your gcloud configuration folder (usually "_s));
    test::saveGrab(panel, u"running-on-this-computer-open-panel"_s);
    test::typeIntoFileDialog(*window, u"CredentialAccessDialog"_s, adc);
    // The path is stored as soon as the panel is accepted, before the detection it starts has been
    // answered.
    EXPECT_EQ(defaults.string(u"quorell_gcloud_adc_credentials_path"_s), adc);
    ASSERT_TRUE(test::pumpUntil([&] { return discoveries.waiting() == 1; }));
    discoveries.answer({});
    // The server list is empty again, so the card comes from the file just picked. With
    // credentials found, the row that offers to set them up goes away.
    ASSERT_TRUE(test::pumpUntil([&] { return shown(u"DetectedVertexADCCard"_s); }));
    EXPECT_FALSE(shown(u"SetUpGcloudAccessRow"_s));

    // "Use this folder" grants the folder the panel is in.
    const QString awsFolder = home() + u"/.aws"_s;
    // The folder exists but stays empty, so access can be granted without any AWS credentials
    // turning up.
    QDir().mkpath(awsFolder);
    click(named<QPushButton>(u"SetUpLocalAccessButton"_s, &named(u"SetUpAWSAccessRow"_s)));
    auto *awsPanel = window->findChild<CredentialAccessDialog *>(u"CredentialAccessDialog"_s);
    // The gcloud panel may still be a child of the window under the same name, so the search
    // continues until a visible panel is found.
    ASSERT_TRUE(test::pumpUntil([&] {
        awsPanel = nullptr;
        for (auto *candidate : window->findChildren<CredentialAccessDialog *>())
            if (candidate->isVisible())
                awsPanel = candidate;
        return awsPanel != nullptr;
    }));
    // Canonical paths are compared so that a symbolic link on the way does not matter. It works
    // because the folder was created above: for a missing folder the canonical path is empty.
    EXPECT_EQ(QDir(awsPanel->directory()).canonicalPath(), awsFolder);
    named<QPushButton>(u"CredentialAccessUseFolderButton"_s, awsPanel).click();
    ASSERT_TRUE(test::pumpUntil([&] { return discoveries.waiting() == 1; }));
    discoveries.answer({});
    // No new card will appear for an empty folder, so the end of the detection is read from the
    // model.
    ASSERT_TRUE(test::pumpUntil([&] { return !model->isDetectingLocalProviders(); }));
    auto &awsRow = named(u"SetUpAWSAccessRow"_s);
    // Granted but without credentials inside, the row stays and offers another folder instead of a
    // first set-up.
    EXPECT_EQ(named<QPushButton>(u"SetUpLocalAccessButton"_s, &awsRow).text(), u"Change Folder"_s);
    EXPECT_TRUE(named<QLabel>(u"DetectionRowSubtitle"_s, &awsRow).text().startsWith(u"Access granted ("_s));
}

TEST_F(RunningOnThisMacSectionTest, TheManualFormChecksWhatIsTypedAndShowsWhyNothingWasAdded)
{
    // Keeps the probe's answer back until release(), which leaves time to see the checking state.
    transport.holds = true;
    showSection();
    auto &address = *qobject_cast<QLineEdit *>(named<FormTextField>(u"ManualServerAddressField"_s).editor());
    auto &check = named<QPushButton>(u"CheckManualServerButton"_s);
    auto &kind = named<QComboBox>(u"ManualServerKindPicker"_s);
    EXPECT_FALSE(check.isEnabled());
    EXPECT_EQ(address.placeholderText(), u"8080 or 127.0.0.1:8080"_s);
    EXPECT_EQ(kind.currentText(), u"OpenAI-compatible server"_s);

    click(address);
    // Typing the port moves the picker from the OpenAI-compatible server to Hermes, and the
    // address is enough to enable the button.
    QTest::keyClicks(&address, u"8642"_s);
    EXPECT_EQ(kind.currentText(), u"Hermes"_s);
    EXPECT_TRUE(check.isEnabled());
    // Return in the address field starts the same check as the button, which gives way to the
    // progress while the probe is held.
    QTest::keyClick(&address, Qt::Key_Return);
    EXPECT_TRUE(shown(u"CheckingManualServer"_s));
    EXPECT_FALSE(shown(u"CheckManualServerButton"_s));
    transport.release(LocalProviderProbeResult::none());
    ASSERT_TRUE(test::pumpUntil([&] { return shown(u"ManualServerFailure"_s); }));
    EXPECT_EQ(named<QLabel>(u"ManualServerFailure"_s).text(),
        u"Nothing responded at 127.0.0.1:8642. Check the server is running and serving an OpenAI-compatible API."_s);
    // The message repeats what was typed, so it must not be interpreted as markup.
    EXPECT_EQ(named<QLabel>(u"ManualServerFailure"_s).textFormat(), Qt::PlainText);
    EXPECT_EQ(analytics.sent("provider_setup_error_shown").size(), 1);
    test::saveGrab(*window, u"running-on-this-computer-manual-failure"_s);

    // Answered: a card under the typed name, the form emptied.
    address.selectAll();
    // The old address is still in the field after the failure. With it selected, the new port
    // replaces it instead of being appended.
    QTest::keyClicks(&address, u"9100"_s);
    auto &name = *qobject_cast<QLineEdit *>(named<FormTextField>(u"ManualServerNameField"_s).editor());
    // A name that looks like markup, to show below that the card displays the characters as typed.
    QTest::keyClicks(&name, u"<b>Box</b>"_s);
    click(check);
    // The old failure goes as soon as a new check begins, not when it ends.
    EXPECT_FALSE(shown(u"ManualServerFailure"_s));
    transport.release(LocalProviderProbeResult::answered(R"({"data":[{"id":"m"}]})"));
    // The server was typed in and not detected, yet it gets the same kind of card and brings up
    // the part of the section that follows a detection.
    ASSERT_TRUE(test::pumpUntil([&] { return shownRows(u"DetectedProviderCard"_s).size() == 1; }));
    EXPECT_TRUE(address.text().isEmpty());
    EXPECT_TRUE(name.text().isEmpty());
    QLabel *title = &named<QLabel>(u"DetectionRowTitle"_s, shownRows(u"DetectedProviderCard"_s).first());
    EXPECT_EQ(title->text(), u"<b>Box</b>"_s);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_TRUE(shown(u"AfterLocalDetection"_s));
    test::saveGrab(*window, u"running-on-this-computer-manual-added"_s);
}

} // namespace
} // namespace quorell::runningonthismacsectiontest
