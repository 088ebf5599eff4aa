#pragma once

#include "api/documents/SavedDocumentsDidChange.h"
#include "api/wyrles/WyrlesAPI.h"
#include "base/notify/NotificationBus.h"
#include "services/memory/MemoryService.h"
#include "services/threads/ThreadNotifications.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/services/auth/SignedInAs.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "viewmodels/assets/MemoryPagesModel.h"
#include "viewmodels/memory/MemoryPagesDependencies.h"
#include "viewmodels/memory/MemoryPagesViewState.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {

// The demo's wyrles: the user's default one and a shared one.
inline QJsonObject memoryStateDemoWyrle(int index)
{
    return fake::fixture(u8("demo/wyrles.json"))[index].toObject();
}

// The memory screen's state over the real pages model, memory service and
// API client against the demo backend, signed in as the demo's user.
class MemoryPagesFixture : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        fake::serveDemo(backend);
        signInSeededDemoUser();
        memory = std::make_unique<MemoryService>(MemoryService::Dependencies{
            .api = *client, .signedIn = signedInAs.account(), .analytics = analytics.service});
        pages = std::make_unique<MemoryPagesModel>(*memory, SavedDocumentsClient::live(*client));
        bus.observe<DidUpdateWyrle>(&observer, [this](const DidUpdateWyrle &) { ++wyrleUpdates; });
        bus.observe<SavedDocumentsDidChange>(&observer,
            [this](const SavedDocumentsDidChange &posted) { documentChanges.append(posted.wyrleId.value_or(u8("-"))); });
    }

    MemoryPagesDependencies dependencies()
    {
        return {
            .model = *pages,
            .analytics = analytics.service,
            .announcer = announcer,
            .notifications = bus,
            .currentUserId = [this] { return signedIn; },
            .readWyrle = [this](QString wyrleId, std::optional<QString> userId, CancellationToken token) {
                return readWyrle(std::move(wyrleId), std::move(userId), std::move(token));
            },
            .writeInstructions = [this](QString wyrleId, QString text, std::optional<QString> userId) {
                return writeInstructions(std::move(wyrleId), std::move(text), std::move(userId));
            },
            .noteWyrleSaved = [this] { ++fenceMoves; },
        };
    }

    // Counts the reads that ended, however: the screen's read goes on at once after.
    QCoro::Task<Wyrle> readWyrle(QString wyrleId, std::optional<QString> userId, CancellationToken token)
    {
        struct Count
        {
            int &ended;
            ~Count() { ++ended; }
        } count{readsEnded};
        co_return co_await WyrlesAPI::readWyrle(std::move(wyrleId), std::move(userId), *client, std::move(token));
    }

    QCoro::Task<void> writeInstructions(QString wyrleId, QString text, std::optional<QString> userId)
    {
        WyrlesAPI::UpdateWyrleRequest body;
        body.modelContext = std::move(text);
        co_await WyrlesAPI::updateWyrle(std::move(wyrleId), std::move(body), std::move(userId), *client);
    }

    std::unique_ptr<MemoryPagesViewState> shownState(int wyrleIndex)
    {
        const QJsonObject wyrle = memoryStateDemoWyrle(wyrleIndex);
        auto state = std::make_unique<MemoryPagesViewState>(dependencies(), wyrle[u8("id")].toString(),
            wyrle[u8("name")].toString(), wyrle[u8("is_default")].toBool());
        state->shown();
        return state;
    }

    // Shown with its pages and its instruction text in.
    std::unique_ptr<MemoryPagesViewState> loadedState(int wyrleIndex)
    {
        auto state = shownState(wyrleIndex);
        MemoryPagesViewState &shown = *state;
        EXPECT_TRUE(pumpUntil([&shown] {
            return shown.listPhase() == MemoryPagesViewState::ListPhase::loaded && shown.knows()
                && (!shown.isDefaultWyrle() || !shown.aboutMeLoading(MemorySection::aboutMe()));
        }));
        return state;
    }

    void saveInstructions(MemoryPagesViewState &state, const QString &draft)
    {
        state.knowsRowTapped();
        ASSERT_TRUE(state.knowsOriginal());
        state.setKnowsDraft(draft);
        state.saveKnows();
        ASSERT_TRUE(pumpUntil([&state] { return !state.isSavingKnows(); }));
    }

    qsizetype requestsTo(QByteArrayView method, QByteArrayView path) const
    {
        return backend.requests(method, path).size();
    }

    SignedInAs signedInAs{signedIn};
    RecordedAnalytics analytics{clock};
    RecordingAnnouncer announcer;
    NotificationBus bus;
    QObject observer;
    int wyrleUpdates = 0;
    int fenceMoves = 0;
    int readsEnded = 0;
    QStringList documentChanges;
    std::unique_ptr<MemoryService> memory;
    std::unique_ptr<MemoryPagesModel> pages;
};

} // namespace quorell::test
