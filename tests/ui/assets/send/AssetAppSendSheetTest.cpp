// The send-to-app sheet in a window, over the real client and coordinator
// against the demo backend: what each phase shows, and a Notion send whose
// answer was lost, tried again, making one copy.

#include "ui/assets/send/AssetAppSendSheet.h"

#include "api/assets/AssetsAPI.h"
#include "api/wyrles/WyrleAppBindingsAPI.h"
#include "base/notify/NotificationBus.h"
#include "models/assets/AssetSendDestinations.h"
#include "models/workspace/WyrleAppBinding.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/support/OpenedLinks.h"
#include "tests/ui/PlainAssetCardViews.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/Gate.h"
#include "ui/cards/AssetCardViews.h"
#include "viewmodels/assets/send/AssetAppSendSheetModel.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Takes a Notion send from an opened sheet to its end against a seeded backend, clicking the real
// buttons. SetUp signs in a user, openNotionSheet fetches the asset and binding through the client
// and builds the model and sheet over them, and the tests then pump the event loop until the model
// or a named widget shows the next phase. One test holds the POST at a gate so that the backend
// can have done the work while the sheet never hears of it; the other answers with a status that
// confirms nothing. TearDown settles held requests before the window goes.
const QString appSendSheetBriefId = QStringLiteral("a55e7c0d-0008-4e00-8000-000000000008");
const QString appSendSheetStudioId = QStringLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");

class AssetAppSendSheetTest : public test::APIClientFixture
{
protected:
    // The demo has to be served before anyone signs in, and openNotionSheet relies on the sign-in,
    // as it dereferences signedIn.
    void SetUp() override
    {
        APIClientFixture::SetUp();
        fake::serveDemo(backend);
        signInSeededDemoUser();
        window = std::make_unique<QWidget>();
        window->resize(900, 760);
        window->show();
    }

    void TearDown() override
    {
        // A failed ASSERT leaves the test at once and may leave a request waiting at its gate.
        // Answering it with a 500 lets the send finish; gates that the test has already released
        // are skipped.
        for (const std::shared_ptr<fake::Gate> &gate : gates) {
            if (!gate->isReleased())
                gate->release(fake::Reply::json(QJsonObject{}, 500));
        }
        // The sheet may be gone already, as it is after Done, and that counts as finished.
        // Otherwise the send must end before its window is destroyed.
        test::pumpUntil([this] { return !sheet || !sheet->model().isSending(); });
        window.reset();
        // Gives work queued by the window's destruction a chance to run while the client and the
        // bus still exist.
        test::pumpEvents();
    }

    // The demo's approved brief, for the Studio wyrle's Notion, as the library offers it.
    AssetAppSendSheet &openNotionSheet()
    {
        const Asset brief = test::runTask(AssetsAPI::fetchAsset(appSendSheetBriefId, *client));
        const WyrleConnectedApps apps =
            test::runTask(WyrleConnectedAppsAPI::fetchConnectedApps(appSendSheetStudioId, *client));
        const std::optional<WyrleAppBinding> binding =
            AssetSendDestinations::appBinding(AssetSendDestination::notion, apps.bindings);
        // A missing binding is reported here, and value_or below puts an empty one in its place,
        // so the helper goes on without dereferencing an empty optional.
        EXPECT_TRUE(binding);
        request = AssetAppSendSheetRequest{.asset = brief,
            .destination = AssetSendDestination::notion,
            .binding = binding.value_or(WyrleAppBinding()),
            .wyrleId = appSendSheetStudioId,
            .firebaseUserID = *signedIn,
            .attempt = analytics.service.startFeatureAttempt(FeatureAction::assetsSendTo,
                AnalyticsEntryPoint::inlineContent, std::nullopt)};
        auto *model = new AssetAppSendSheetModel(request,
            {
                .makeCoordinator =
                    [this](const AssetAppSendSheetRequest &r) {
                        // The live dependencies send real requests through the fixture's client,
                        // which is what lets the gates and the backend's request log see them.
                        return std::make_shared<AssetAppSendCoordinator>(r.asset, r.destination, r.binding, r.wyrleId,
                            r.firebaseUserID, AssetAppSendCoordinator::live(*client, bus));
                    },
                .analytics = analytics.service,
                .announcer = announcer,
            });
        sheet = new AssetAppSendSheet(model, views, window.get());
        // Closing the sheet deletes it and so clears the QPointer, which the first test waits for
        // after Done.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        return *sheet;
    }

    // Gives the first visible widget of that name, or null both when none exists and when each one
    // is hidden. A false result therefore proves only that the person can't see it.
    template <typename W = QWidget>
    W *shown(const QString &name) const
    {
        for (W *widget : sheet->findChildren<W *>(name)) {
            if (widget->isVisibleTo(sheet))
                return widget;
        }
        return nullptr;
    }

    // Compares the whole text, so a label that merely contains the words doesn't match.
    bool showsText(const QString &text) const
    {
        for (const QLabel *label : sheet->findChildren<QLabel *>()) {
            if (label->isVisibleTo(sheet) && label->text() == text)
                return true;
        }
        return false;
    }

    // Finds the button whether or not it is visible, so a test can ask a hidden one about its
    // state. The name must exist in the sheet, because the result is dereferenced.
    QPushButton &button(const QString &name) const
    {
        QPushButton *found = sheet->findChild<QPushButton *>(name);
        EXPECT_TRUE(found) << name.toStdString();
        return *found;
    }

    // Asks the backend directly through the transport, past the client and the sheet, so the count
    // is of the copies the backend holds and not of what the sheet believes it sent.
    QJsonArray appExports()
    {
        net::HTTPRequest list;
        list.url = QUrl(backend.apiUrl().toString() + QStringLiteral("/assets/") + appSendSheetBriefId
            + QStringLiteral("/app-exports"));
        list.headers.set("Authorization", "Bearer " + tokens.value(*signedIn).toUtf8());
        return QJsonDocument::fromJson(test::runTask(transport.send(list)).body).array();
    }

    NotificationBus bus;
    test::RecordedAnalytics analytics{clock};
    test::RecordingAnnouncer announcer;
    AssetCardViews views = test::plainAssetCardViews();
    AssetAppSendSheetRequest request;
    std::unique_ptr<QWidget> window;
    QPointer<AssetAppSendSheet> sheet;
    // Every gate a test holds belongs in this list; TearDown can settle only the ones it finds
    // here.
    QList<std::shared_ptr<fake::Gate>> gates;
};

TEST_F(AssetAppSendSheetTest, ANotionSendWhoseAnswerWasLostIsTriedAgainAndMakesOneCopy)
{
    // Set before the sheet opens, so the first send can't slip past it.
    const std::shared_ptr<fake::Gate> held = backend.on("POST", "/api/v1/assets/{id}/app-sends").hold();
    gates.append(held);
    // Has to be alive when Open in Notion is clicked, so that the link is recorded here.
    test::OpenedLinks opened;
    AssetAppSendSheet &send = openNotionSheet();
    EXPECT_EQ(send.windowTitle(), QStringLiteral("Send to Notion"));
    ASSERT_TRUE(test::pumpUntil([&] { return send.model().isSendEnabled(); }));
    // The binding's one page is chosen by itself; the form says where and what.
    QComboBox *parent = shown<QComboBox>(QStringLiteral("asset-app-send-parent"));
    ASSERT_TRUE(parent);
    // One entry means that the page alone is listed, with no prompt in front of it, since the
    // choice is already made.
    EXPECT_EQ(parent->count(), 1);
    EXPECT_EQ(parent->currentText(), QStringLiteral("Studio handbook"));
    EXPECT_TRUE(showsText(QStringLiteral("Studio Notion (demo@example.com)")));
    EXPECT_TRUE(showsText(QStringLiteral("Checkout summary brief")));
    EXPECT_TRUE(showsText(QStringLiteral("Implementation Brief · Approved")));
    EXPECT_TRUE(shown(QStringLiteral("asset-app-send-content")));
    EXPECT_TRUE(shown(QStringLiteral("asset-app-send-disclosure")));
    EXPECT_EQ(button(QStringLiteral("asset-app-send-send")).text(), QStringLiteral("Send"));
    test::pumpEvents();
    test::grabAndSave(send, QStringLiteral("AssetAppSendSheetReady"));

    test::clickThroughWindow(button(QStringLiteral("asset-app-send-send")));
    // Once the request has arrived, the sheet is surely in its sending phase, and it stays there
    // until the gate is released.
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    EXPECT_FALSE(button(QStringLiteral("asset-app-send-cancel")).isEnabled());
    EXPECT_FALSE(button(QStringLiteral("asset-app-send-send")).isVisibleTo(&send));
    // Escape ends in reject() too, so calling it shows that a dialog can't be dismissed in the
    // middle of a send.
    send.reject();
    test::pumpEvents();
    EXPECT_TRUE(send.isVisible());
    test::pumpEvents();
    test::grabAndSave(send, QStringLiteral("AssetAppSendSheetSending"));

    // The backend made the copy, and its answer never arrived.
    const fake::Request first = held->request();
    // Repeats the held request by hand, with the same target, headers and body. This one isn't
    // held, so the backend carries it out while the sheet still waits for its own answer.
    net::HTTPRequest made;
    made.method = "POST";
    made.url = QUrl(backend.baseUrl().toString() + QString::fromUtf8(first.target));
    // The idempotency key is the one that matters most: without it the backend couldn't tell that
    // the later try is the same send.
    for (const QByteArray &name :
        {QByteArrayLiteral("Authorization"), QByteArrayLiteral("Idempotency-Key"), QByteArrayLiteral("Content-Type")})
        made.headers.set(name, first.header(name));
    made.body = first.body;
    ASSERT_EQ(test::runTask(transport.send(made)).status, 200);
    // The reply is cut off after 0 bytes, so the sheet sees a lost connection and can't know that
    // a copy exists.
    held->release(fake::Reply::json(QJsonObject{}).droppingAfter(0));
    ASSERT_TRUE(test::pumpUntil([&] { return !send.model().isSending(); }));
    ASSERT_TRUE(shown(QStringLiteral("asset-app-send-error")));
    EXPECT_EQ(button(QStringLiteral("asset-app-send-send")).text(), QStringLiteral("Try Again"));
    // The page stays locked after the failure, so Try Again repeats the same request and can't
    // pair the old key with a new parent page.
    EXPECT_FALSE(parent->isEnabled());
    test::pumpEvents();
    test::grabAndSave(send, QStringLiteral("AssetAppSendSheetFailed"));

    test::clickThroughWindow(button(QStringLiteral("asset-app-send-send")));
    ASSERT_TRUE(test::pumpUntil([&] { return shown(QStringLiteral("asset-app-send-sent")) != nullptr; }));
    const QList<fake::Request> sends = backend.requests("POST", first.path());
    // Three requests reached the backend: the held one, the one repeated by hand, and Try Again. A
    // further automatic retry would raise the count.
    ASSERT_EQ(sends.size(), 3);
    for (const fake::Request &again : sends) {
        // The key has to outlive the failure. A fresh key for Try Again would make it a new send
        // and leave two copies.
        EXPECT_EQ(again.header("Idempotency-Key"), first.header("Idempotency-Key"));
        EXPECT_EQ(again.json(), first.json());
    }
    const QJsonArray copies = appExports();
    // Three sends with one key come to one copy, counted on the backend.
    ASSERT_EQ(copies.size(), 1);
    EXPECT_FALSE(shown(QStringLiteral("asset-app-send-cancel")));
    EXPECT_TRUE(shown(QStringLiteral("asset-app-send-done")));
    EXPECT_TRUE(showsText(QStringLiteral("The copy is listed in the asset's Sent To section.")));
    test::pumpEvents();
    test::grabAndSave(send, QStringLiteral("AssetAppSendSheetSent"));

    QPushButton *open = shown<QPushButton>(QStringLiteral("asset-app-send-open"));
    ASSERT_TRUE(open);
    EXPECT_EQ(open->text(), QStringLiteral("Open in Notion"));
    test::clickThroughWindow(*open);
    ASSERT_EQ(opened.opened.size(), 1);
    // The link opened must be the one stored with the surviving copy, which also shows that the
    // retry was answered with that copy.
    EXPECT_EQ(opened.opened[0].toString(), copies[0][QStringLiteral("external_url")].toString());
    EXPECT_TRUE(send.isVisible());
    EXPECT_EQ(announcer.texts().last(), QStringLiteral("Sent to Notion."));

    test::clickThroughWindow(button(QStringLiteral("asset-app-send-done")));
    // Asks the QPointer, because the reference send is no longer valid once the sheet has been
    // deleted.
    EXPECT_TRUE(test::pumpUntil([&] { return !sheet; }));
}

TEST_F(AssetAppSendSheetTest, AnAnswerNobodyConfirmedLeavesOnlyDone)
{
    // Applies to one request. The answer is well formed, but "queued" doesn't say that the copy
    // was made, so the sheet may claim neither success nor failure.
    backend.on("POST", "/api/v1/assets/{id}/app-sends")
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("queued")},
            {QStringLiteral("app"), QStringLiteral("notion")}}));
    AssetAppSendSheet &send = openNotionSheet();
    ASSERT_TRUE(test::pumpUntil([&] { return send.model().isSendEnabled(); }));

    test::clickThroughWindow(button(QStringLiteral("asset-app-send-send")));
    ASSERT_TRUE(test::pumpUntil([&] { return shown(QStringLiteral("asset-app-send-unknown")) != nullptr; }));
    // Neither Send nor Try Again is on offer: with the result unknown, another send could make a
    // second copy.
    EXPECT_FALSE(shown(QStringLiteral("asset-app-send-send")));
    EXPECT_FALSE(shown(QStringLiteral("asset-app-send-content")));
    EXPECT_TRUE(shown(QStringLiteral("asset-app-send-done")));
    EXPECT_TRUE(showsText(QStringLiteral("Notion didn't answer")));
    // No outcome is recorded, since either one would be a guess.
    EXPECT_TRUE(analytics.outcomes().isEmpty());
    test::pumpEvents();
    test::grabAndSave(send, QStringLiteral("AssetAppSendSheetUnknown"));
}

} // namespace
} // namespace quorell
