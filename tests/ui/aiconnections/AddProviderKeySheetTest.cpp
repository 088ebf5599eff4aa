// The add-AI-connection flow's first step and its hand-off to the form, in a
// sheet over a window, over the live provider-account service against the
// demo backend: what each caller's arguments show, the provider rows and
// "More Providers", a server found on this computer opening its form, the
// completion callbacks, and a flow that may not be left while it saves.

#include "ui/aiconnections/AddProviderKeySheet.h"

#include "base/notify/NotificationBus.h"
#include "localagent/discovery/HTTPLocalProviderProbeTransport.h"
#include "localagent/discovery/LocalProviderDetectionCache.h"
#include "localagent/discovery/LocalProviderDiscoveryService.h"
#include "localagent/files/FileAccessManager.h"
#include "platform/webauth/SystemBrowserAuthenticationSession.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "services/provideraccounts/ProviderKeyFormManager.h"
#include "tests/services/provideraccounts/ProviderAccountsFixture.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RecordingClipboard.h"
#include "tests/support/TestText.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tools/fakebackend/DemoBackend.h"
#include "ui/aiconnections/AddProviderKeySheetDialog.h"
#include "ui/aiconnections/ProviderChoiceRow.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLayout>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace Qt::StringLiterals;
using namespace quorell::test;

namespace {

class AddProviderKeySheetTest : public ProviderAccountsFixture
{
protected:
    void SetUp() override
    {
        ProviderAccountsFixture::SetUp();
        signInToTheDemo();
        ASSERT_TRUE(home.isValid());
        manager = std::make_unique<ProviderKeyFormManager>(accounts);
        files = std::make_unique<FileAccessManager>(defaults,
            FileAccessManager::Dependencies{.realHome = home.path(), .printWarning = {}});
        detection = std::make_unique<LocalProviderDetectionCache>(
            [this](CancellationToken) -> QCoro::Task<LocalProviderDetectionCache::Detections> {
                ++probes;
                co_return LocalProviderDetectionCache::Detections(found);
            },
            clock);
        window.resize(900, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        delete sheet.data();
        test::pumpEvents();
        ProviderAccountsFixture::TearDown();
    }

    MakeAddProviderKeySheet maker()
    {
        return [this](AddProviderKeySheetArguments arguments, QWidget *parent) -> QWidget * {
            return new AddProviderKeySheet(std::move(arguments),
                {
                    .formManager = *manager,
                    .analytics = analytics.service,
                    .setupAnalytics = analytics.service,
                    .detection = {.detectionCache = *detection,
                        .discovery = discovery,
                        .fileAccess = *files,
                        .defaults = defaults,
                        .analytics = analytics.service,
                        .home = home.path(),
                        .environment = {}},
                    .step2 = {.announcer = announcer,
                        .signIns = {.codex = {clock, clipboard},
                            .openRouter = {.browser = browser,
                                .apiBaseURL = backend.apiUrl().toString(),
                                .account = AccountHandle(signedIn.value_or(QString()), accountLife.token())},
                            .azureEntra = {clock, clipboard}}},
                    .makeClaudeSection = makeClaudeSection,
                },
                parent);
        };
    }

    // The flow in its sheet over the window, on screen.
    AddProviderKeySheet &opened(AddProviderKeySheetArguments arguments)
    {
        sheet = makeAddProviderKeySheetDialog(maker(), std::move(arguments), &window);
        sheet->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        test::pumpEvents();
        return *sheet->findChild<AddProviderKeySheet *>();
    }

    QPushButton *button(const char *name) const { return sheet->findChild<QPushButton *>(u8(name)); }
    QString title() const { return sheet->findChild<QLabel *>(u8("add-provider-key-title"))->text(); }

    QTemporaryDir home;
    CancellationSource accountLife;
    RecordedAnalytics analytics{clock};
    RecordingAnnouncer announcer;
    RecordingClipboard clipboard;
    SystemBrowserAuthenticationSession browser{clock, [](const QUrl &) { return true; }};
    HTTPLocalProviderProbeTransport probeTransport{transport};
    LocalProviderDiscoveryService discovery{probeTransport, {}};
    std::unique_ptr<ProviderKeyFormManager> manager;
    std::unique_ptr<FileAccessManager> files;
    std::unique_ptr<LocalProviderDetectionCache> detection;
    LocalProviderDetectionCache::Detections found;
    int probes = 0;
    std::function<QWidget *(std::function<void(QString)>, QWidget *)> makeClaudeSection;
    QWidget window;
    QPointer<QDialog> sheet;
};

DetectedLocalProvider addSheetServer(const char *id, bool requiresKey)
{
    return DetectedLocalProvider{.id = u8(id),
        .provider = u8("openai_compatible"),
        .displayName = u8("LM Studio"),
        .baseURL = u8("http://127.0.0.1:1234/v1"),
        .models = {u8("qwen")},
        .requiresManualKey = requiresKey};
}

TEST_F(AddProviderKeySheetTest, EachCallerSeesItsTitleIntroductionAndWayOut)
{
    const struct
    {
        const char *name;
        bool introduces;
        bool later;
        QString title;
        const char *wayOut;
    } cases[] = {
        {"list", false, false, u8("Add AI Connection"), "add-provider-key-cancel"},
        {"onboarding", true, true, u8("Connect an AI"), "add-provider-key-set-up-later"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int laterCalls = 0;
        AddProviderKeySheetArguments arguments;
        arguments.onComplete = [] {};
        arguments.introducesConnecting = c.introduces;
        if (c.later)
            arguments.onSetUpLater = [&laterCalls] { ++laterCalls; };
        AddProviderKeySheet &flow = opened(std::move(arguments));
        EXPECT_EQ(flow.currentPage()->objectName(), u8("AddProviderKeyStep1"));
        EXPECT_EQ(title(), c.title);
        EXPECT_EQ(sheet->findChild<QWidget *>(u8("add-provider-key-intro")) != nullptr, c.introduces);
        EXPECT_FALSE(button("add-provider-key-back")->isVisible());
        EXPECT_FALSE(button(c.later ? "add-provider-key-cancel" : "add-provider-key-set-up-later"));
        saveGrab(*sheet, u8("AddProviderKeySheet-step1-") + QLatin1String(c.name));

        QPushButton *wayOut = button(c.wayOut);
        ASSERT_TRUE(wayOut);
        clickThroughWindow(*wayOut);
        test::pumpEvents();
        // Set Up Later belongs to the embedding flow: the sheet stays.
        EXPECT_EQ(laterCalls, c.later ? 1 : 0);
        EXPECT_EQ(sheet && sheet->isVisible(), c.later);
        delete sheet.data();
    }
}

TEST_F(AddProviderKeySheetTest, TheCallersProviderOpensItsFormAtOnceUnlessItIsALocalServer)
{
    const struct
    {
        const char *provider;
        bool opensForm;
    } cases[] = {{"mistral", true}, {"hermes", false}, {"OpenAI", false}, {"nonesuch", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.provider);
        AddProviderKeySheetArguments arguments;
        arguments.onComplete = [] {};
        arguments.initialProvider = u8(c.provider);
        AddProviderKeySheet &flow = opened(std::move(arguments));
        const std::shared_ptr<ProviderKeyFormViewModel> form = flow.currentForm();
        EXPECT_EQ(form != nullptr, c.opensForm);
        if (form) {
            EXPECT_EQ(flow.depth(), 2);
            EXPECT_EQ(form->selectedProvider(), u8("mistral"));
            EXPECT_EQ(form->displayName(), u8("Mistral AI"));
            EXPECT_EQ(form->setupOrigin(), ProviderSetupOrigin::manual);
            EXPECT_TRUE(button("add-provider-key-back")->isVisible());
            // Back to the choice of provider, which the form had covered.
            clickThroughWindow(*button("add-provider-key-back"));
            test::pumpEvents();
            EXPECT_EQ(flow.currentPage()->objectName(), u8("AddProviderKeyStep1"));
            EXPECT_FALSE(flow.currentForm());
        } else {
            EXPECT_EQ(flow.depth(), 1);
        }
        delete sheet.data();
    }
}

TEST_F(AddProviderKeySheetTest, EveryProviderRowOpensAnEmptyFormOfOneFlow)
{
    AddProviderKeySheetArguments arguments;
    arguments.onComplete = [] {};
    AddProviderKeySheet &flow = opened(std::move(arguments));

    // Step 1 offers the sign-ins, then the keys, then the rest behind a row.
    QStringList rows;
    for (const ProviderChoiceRow *row : flow.currentPage()->findChildren<ProviderChoiceRow *>()) {
        rows.append(row->objectName());
        // A wrapped line under the name is not cut off.
        EXPECT_GE(row->height(), row->layout()->heightForWidth(row->width())) << row->objectName().toStdString();
    }
    EXPECT_EQ(rows,
        (QStringList{u"provider-choice-openrouter"_s, u"provider-choice-codex"_s, u"provider-choice-openai"_s,
            u"provider-choice-anthropic"_s, u"provider-choice-google"_s, u"add-provider-key-more-providers"_s}));

    auto *codex = flow.currentPage()->findChild<ProviderChoiceRow *>(u8("provider-choice-codex"));
    EXPECT_EQ(codex->accessibleName(),
        u8("OpenAI Codex, Uses your ChatGPT plan. You sign in to ChatGPT and enter a short code."));
    clickThroughWindow(*codex);
    test::pumpEvents();
    const std::shared_ptr<ProviderKeyFormViewModel> first = flow.currentForm();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->selectedProvider(), u8("codex"));
    // A row carries nothing over: the form's own start, origin manual.
    EXPECT_EQ(first->displayName(), QString());
    EXPECT_EQ(first->setupOrigin(), ProviderSetupOrigin::manual);
    const QString flowId = first->setupFlowID();
    EXPECT_FALSE(flowId.isEmpty());
    clickThroughWindow(*button("add-provider-key-back"));
    test::pumpEvents();

    // Below the fold of the sheet, as a person scrolls to it.
    auto *moreRow = flow.currentPage()->findChild<ProviderChoiceRow *>(u8("add-provider-key-more-providers"));
    qobject_cast<QScrollArea *>(flow.currentPage())->ensureWidgetVisible(moreRow);
    test::pumpEvents();
    clickThroughWindow(*moreRow);
    test::pumpEvents();
    EXPECT_EQ(flow.currentPage()->objectName(), u8("AddProviderKeyMoreProviders"));
    EXPECT_EQ(title(), u8("More Providers"));
    const QList<ProviderChoiceRow *> more = flow.currentPage()->findChildren<ProviderChoiceRow *>();
    ASSERT_EQ(more.size(), 7);
    EXPECT_EQ(more.first()->objectName(), u8("provider-choice-mistral"));
    EXPECT_EQ(more.last()->objectName(), u8("provider-choice-openai_compatible"));
    saveGrab(*sheet, u8("AddProviderKeySheet-more-providers"));

    clickThroughWindow(*more[3]);
    test::pumpEvents();
    ASSERT_TRUE(flow.currentForm());
    EXPECT_EQ(flow.currentForm()->selectedProvider(), u8("bedrock"));
    EXPECT_EQ(flow.currentForm()->setupFlowID(), flowId);
    EXPECT_EQ(flow.depth(), 3);
}

TEST_F(AddProviderKeySheetTest, AProviderRowIsReachedAndOpenedFromTheKeyboard)
{
    AddProviderKeySheetArguments arguments;
    arguments.onComplete = [] {};
    AddProviderKeySheet &flow = opened(std::move(arguments));
    for (int presses = 0; presses < 30 && QApplication::focusWidget()
         && QApplication::focusWidget()->objectName() != u8("provider-choice-openai");
         ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget *focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    ASSERT_EQ(focused->objectName(), u8("provider-choice-openai"));
    QTest::keyClick(focused, Qt::Key_Space);
    test::pumpEvents();
    ASSERT_TRUE(flow.currentForm());
    EXPECT_EQ(flow.currentForm()->selectedProvider(), u8("openai"));
}

TEST_F(AddProviderKeySheetTest, AKeyFreeServerOfTheCallersLocalProviderOpensItsFormFromTheFind)
{
    found = {addSheetServer("lm-needs-key", true), addSheetServer("lm-open", false)};
    found[0].baseURL = u8("http://127.0.0.1:5555/v1");
    AddProviderKeySheetArguments arguments;
    arguments.onComplete = [] {};
    arguments.initialProvider = u8("openai_compatible");
    AddProviderKeySheet &flow = opened(std::move(arguments));
    ASSERT_TRUE(test::pumpUntil([&] { return flow.currentForm() != nullptr; }));
    const std::shared_ptr<ProviderKeyFormViewModel> form = flow.currentForm();
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(form->selectedProvider(), u8("openai_compatible"));
    // Found without asking: the attempts say so, under the sheet's flow.
    EXPECT_EQ(form->setupOrigin(), ProviderSetupOrigin::passiveOffer);
    EXPECT_FALSE(form->setupFlowID().isEmpty());

    // Back on step 1 the find stays, and is not connected again by itself.
    clickThroughWindow(*button("add-provider-key-back"));
    test::pumpEvents();
    EXPECT_EQ(flow.depth(), 1);
    EXPECT_FALSE(flow.currentForm());
}

TEST_F(AddProviderKeySheetTest, ALocalProviderWhoseServerNeedsAKeyStaysOnTheChoice)
{
    found = {addSheetServer("lm-needs-key", true)};
    AddProviderKeySheetArguments arguments;
    arguments.onComplete = [] {};
    arguments.initialProvider = u8("openai_compatible");
    AddProviderKeySheet &flow = opened(std::move(arguments));
    ASSERT_TRUE(test::pumpUntil([&] { return probes == 1; }));
    test::pumpEvents();
    EXPECT_EQ(flow.depth(), 1);
    EXPECT_FALSE(flow.currentForm());
}

TEST_F(AddProviderKeySheetTest, ClaudeConnectedCallsBackInOrderAndClosesOnlyAStandAloneSheet)
{
    makeClaudeSection = [](std::function<void(QString)> onConnected, QWidget *parent) -> QWidget * {
        auto *connect = new QPushButton(u8("Connect Claude"), parent);
        connect->setObjectName(u8("test-claude-connect"));
        QObject::connect(connect, &QPushButton::clicked, connect, [onConnected] { onConnected(u8("claude-1")); });
        return connect;
    };
    for (const bool embedded : {false, true}) {
        SCOPED_TRACE(embedded ? "embedded" : "stand-alone");
        QStringList calls;
        AddProviderKeySheetArguments arguments;
        arguments.onComplete = [&calls] { calls << u8("complete"); };
        arguments.onProviderKeyAdded = [&calls] { calls << u8("added"); };
        arguments.onAccountCreated = [&calls](const QString &id) { calls << u8("created ") + id; };
        if (embedded)
            arguments.onSetUpLater = [] {};
        opened(std::move(arguments));
        clickThroughWindow(*button("test-claude-connect"));
        test::pumpEvents();
        EXPECT_EQ(calls, (QStringList{u"complete"_s, u"added"_s, u"created claude-1"_s}));
        EXPECT_EQ(sheet && sheet->isVisible(), embedded);
        delete sheet.data();
    }
}

TEST_F(AddProviderKeySheetTest, WhileTheFormSavesNeitherBackNorCancelNorEscapeLeaves)
{
    AddProviderKeySheetArguments arguments;
    arguments.onComplete = [] {};
    arguments.initialProvider = u8("mistral");
    AddProviderKeySheet &flow = opened(std::move(arguments));
    const std::shared_ptr<ProviderKeyFormViewModel> form = flow.currentForm();
    ASSERT_TRUE(form);

    form->setSaving(true);
    EXPECT_FALSE(button("add-provider-key-back")->isVisible());
    EXPECT_FALSE(button("add-provider-key-cancel")->isEnabled());
    QTest::keyClick(sheet, Qt::Key_Escape);
    sheet->close();
    test::pumpEvents();
    EXPECT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(flow.currentForm(), form);

    form->setSaving(false);
    EXPECT_TRUE(button("add-provider-key-back")->isVisible());
    QTest::keyClick(sheet, Qt::Key_Escape);
    test::pumpEvents();
    EXPECT_FALSE(sheet && sheet->isVisible());
}

} // namespace
