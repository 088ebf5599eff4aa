#pragma once

#include "api/documents/SavedDocumentsDidChange.h"
#include "api/wyrles/WyrlesAPI.h"
#include "base/notify/NotificationBus.h"
#include "services/account/AccountSession.h"
#include "services/memory/MemoryService.h"
#include "services/threads/ThreadNotifications.h"
#include "tests/services/ClientServicesFixture.h"
#include "tests/services/RecordedAnalytics.h"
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
//
// Tests of the writes take a small scripted wyrle instead (ServedPages::scripted):
// "w1", the default one, so "About me" shows too. Its pages, as served:
//   What this wyrle is for: p1, p2, p3 (oldest first)
//   Facts and figures:      n1 (from the Notion document "doc-n"),
//                           g1 (from the Drive document "doc-g"),
//                           x1 (from a document whose record is unknown),
//                           u1 (the account key can't open it)
//   About me:               a1, a2 (from "doc-n", not listed for "about-me")
// Each of those tests scripts the writes it makes and ends the work it starts.
class MemoryPagesFixture : public ClientServicesFixture
{
protected:
    // The pages the backend serves: the demo's, signed in as its user, or
    // the scripted wyrle's, with state set to its screen and both page sets loaded.
    enum class ServedPages { demo, scripted };

    explicit MemoryPagesFixture(ServedPages served = ServedPages::demo)
        : m_served(served)
    {
    }

    void SetUp() override
    {
        ClientServicesFixture::SetUp();
        if (m_served == ServedPages::demo) {
            fake::serveDemo(backend);
            signInSeededDemoUser();
        } else {
            serveScriptedWyrle();
        }
        memory = std::make_unique<MemoryService>(
            MemoryService::Dependencies{.api = *client, .session = session, .analytics = analytics.service});
        pages = std::make_unique<MemoryPagesModel>(*memory, SavedDocumentsClient::live(savedDocuments()));
        bus.observe<DidUpdateWyrle>(&observer, [this](const DidUpdateWyrle &) { ++wyrleUpdates; });
        bus.observe<SavedDocumentsDidChange>(&observer, [this](const SavedDocumentsDidChange &posted) {
            documentChanges.append(posted.wyrleId.value_or(u8("-")));
        });
        if (m_served == ServedPages::scripted) {
            state = std::make_unique<MemoryPagesViewState>(dependencies(), u8("w1"), u8("Home"), true);
            runTask(pages->load(u8("w1")));
            runTask(pages->load(std::nullopt));
        }
    }

    void TearDown() override
    {
        if (state) {
            // Every write a test started has ended, so no coroutine outlives it.
            EXPECT_TRUE(pumpUntil([this] {
                return pages->savingIds().isEmpty() && pages->forgettingIds().isEmpty() && !state->adding().isAdding();
            }));
            state.reset();
        }
        pages.reset();
        APIClientFixture::TearDown();
    }

    MemoryPagesDependencies dependencies()
    {
        return {
            .model = *pages,
            .analytics = analytics.service,
            .announcer = announcer,
            .notifications = bus,
            .account = AccountHandle(signedIn.value_or(QString()), accountLife.token()),
            .readWyrle =
                [this](QString wyrleId, std::optional<QString> userId, CancellationToken token) {
                    return readWyrle(std::move(wyrleId), std::move(userId), std::move(token));
                },
            .writeInstructions =
                [this](QString wyrleId, QString text, std::optional<QString> userId) {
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
            return shown.listPhase() == MemoryPagesViewState::ListPhase::loaded && shown.instructions().knows()
                && (!shown.isDefaultWyrle() || !shown.heads().aboutMeLoading(MemorySection::aboutMe()));
        }));
        return state;
    }

    void saveInstructions(MemoryPagesViewState &state, const QString &draft)
    {
        state.instructions().knowsRowTapped();
        ASSERT_TRUE(state.instructions().knowsOriginal());
        state.instructions().setKnowsDraft(draft);
        state.instructions().saveKnows();
        ASSERT_TRUE(pumpUntil([&state] { return !state.instructions().isSavingKnows(); }));
    }

    qsizetype requestsTo(QByteArrayView method, QByteArrayView path) const
    {
        return backend.requests(method, path).size();
    }

    static QJsonObject entryJson(const QString &id, int minute, const QStringList &tags = {},
        const std::optional<QString> &documentId = std::nullopt)
    {
        QJsonObject entry{{u8("id"), id}, {u8("scope"), u8("wyrle")}, {u8("content"), u8("Text of ") + id},
            {u8("pinned"), false}, {u8("approved"), true},
            {u8("created_at"), u8("2026-03-01T09:%1:00Z").arg(minute, 2, 10, QLatin1Char('0'))}};
        if (!tags.isEmpty())
            entry.insert(u8("tags"), QJsonArray::fromStringList(tags));
        if (documentId)
            entry.insert(u8("saved_document_id"), *documentId);
        return entry;
    }

    static QJsonObject documentJson(const QString &id, const QString &provider, const QString &title)
    {
        return QJsonObject{{u8("id"), id}, {u8("provider"), provider}, {u8("external_id"), id}, {u8("title"), title},
            {u8("saved_by"), u8("Demo User")}, {u8("source_modified_at"), u8("2026-03-01T08:00:00Z")},
            {u8("saved_at"), u8("2026-03-01T08:30:00Z")}, {u8("memories"), 1}, {u8("state"), u8("current")},
            {u8("include_subpages"), false}, {u8("editable"), true}};
    }

    void serveScriptedWyrle()
    {
        const QStringList purpose{u8("page:purpose")};
        QJsonObject unreadable = entryJson(u8("u1"), 7);
        unreadable.insert(u8("unreadable"), true);
        wyrleEntries = {entryJson(u8("p1"), 1, purpose), entryJson(u8("p2"), 2, purpose),
            entryJson(u8("p3"), 3, purpose), entryJson(u8("n1"), 4, {}, u8("doc-n")),
            entryJson(u8("g1"), 5, {}, u8("doc-g")), entryJson(u8("x1"), 6, {}, u8("doc-unknown")), unreadable};
        aboutMeEntries = {entryJson(u8("a1"), 1), entryJson(u8("a2"), 2, {}, u8("doc-n"))};
        documents = {documentJson(u8("doc-n"), u8("notion"), u8("Launch plan")),
            documentJson(u8("doc-g"), u8("google_drive"), u8("Budget"))};
        backend.on("GET", "/api/v1/wyrles/{wyrle_id}/memory/search").always([this](const fake::Request &) {
            return fake::Reply::json(
                QJsonObject{{u8("chunks"), wyrleEntries}, {u8("total_count"), wyrleEntries.size()}});
        });
        backend.on("GET", "/api/v1/memory/search").always([this](const fake::Request &) {
            return fake::Reply::json(
                QJsonObject{{u8("chunks"), aboutMeEntries}, {u8("total_count"), aboutMeEntries.size()}});
        });
        backend.on("GET", "/api/v1/wyrles/{wyrle_id}/saved-documents").always([this](const fake::Request &) {
            return fake::Reply::json(documents);
        });
    }

    // The entry as the scripted screen lists it now.
    Memory entry(const QString &id) const
    {
        for (const MemorySection &section : state->sections()) {
            for (const Memory &listed : state->entries(section)) {
                if (listed.id == id)
                    return listed;
            }
        }
        ADD_FAILURE() << "no entry " << id.toStdString();
        return {};
    }

    static MemorySection purposeSection() { return MemorySection{.page = MemoryPage::purpose}; }
    static MemorySection factsSection() { return MemorySection{.page = MemoryPage::facts}; }
    static std::optional<QString> wyrle() { return u8("w1"); }

    // The requests the backend received with method, in order.
    QList<fake::Request> sentWith(const QByteArray &method) const
    {
        QList<fake::Request> found;
        for (const fake::Request &request : backend.requests()) {
            if (request.method == method)
                found.append(request);
        }
        return found;
    }

    AccountSession session{QStringLiteral("uid-1")};
    // Cancelled when the account's session ends.
    CancellationSource accountLife;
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
    QJsonArray wyrleEntries;
    QJsonArray aboutMeEntries;
    QJsonArray documents;
    std::unique_ptr<MemoryPagesViewState> state;

private:
    ServedPages m_served;
};

} // namespace quorell::test
