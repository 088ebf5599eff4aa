#pragma once

// A wyrle's memory screen state over the app's own memory pages, memory
// service and API client against the fake backend on loopback. The wyrle
// "w1" is the default one, so "About me" shows too. Its pages, as served:
//   What this wyrle is for: p1, p2, p3 (oldest first)
//   Facts and figures:      n1 (from the Notion document "doc-n"),
//                           g1 (from the Drive document "doc-g"),
//                           x1 (from a document whose record is unknown),
//                           u1 (the account key can't open it)
//   About me:               a1, a2 (from "doc-n", not listed for "about-me")
// Each test scripts the writes it makes and ends the work it starts.

#include "base/notify/NotificationBus.h"
#include "services/memory/MemoryService.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/services/auth/SignedInAs.h"
#include "tests/support/RecordingAnnouncer.h"
#include "viewmodels/assets/MemoryPagesModel.h"
#include "viewmodels/memory/MemoryPagesDependencies.h"
#include "viewmodels/memory/MemoryPagesViewState.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <memory>

namespace quorell::test {

class MemoryEditFixture : public APIClientFixture
{
protected:
    static QJsonObject entryJson(const QString &id, int minute, const QStringList &tags = {},
        const std::optional<QString> &documentId = std::nullopt)
    {
        QJsonObject entry{{QStringLiteral("id"), id}, {QStringLiteral("scope"), QStringLiteral("wyrle")},
            {QStringLiteral("content"), QStringLiteral("Text of ") + id}, {QStringLiteral("pinned"), false},
            {QStringLiteral("approved"), true},
            {QStringLiteral("created_at"), QStringLiteral("2026-03-01T09:%1:00Z").arg(minute, 2, 10, QLatin1Char('0'))}};
        if (!tags.isEmpty())
            entry.insert(QStringLiteral("tags"), QJsonArray::fromStringList(tags));
        if (documentId)
            entry.insert(QStringLiteral("saved_document_id"), *documentId);
        return entry;
    }

    static QJsonObject documentJson(const QString &id, const QString &provider, const QString &title)
    {
        return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("provider"), provider},
            {QStringLiteral("external_id"), id}, {QStringLiteral("title"), title},
            {QStringLiteral("saved_by"), QStringLiteral("Demo User")},
            {QStringLiteral("source_modified_at"), QStringLiteral("2026-03-01T08:00:00Z")},
            {QStringLiteral("saved_at"), QStringLiteral("2026-03-01T08:30:00Z")}, {QStringLiteral("memories"), 1},
            {QStringLiteral("state"), QStringLiteral("current")}, {QStringLiteral("include_subpages"), false},
            {QStringLiteral("editable"), true}};
    }

    void SetUp() override
    {
        APIClientFixture::SetUp();
        const QStringList purpose{QStringLiteral("page:purpose")};
        QJsonObject unreadable = entryJson(QStringLiteral("u1"), 7);
        unreadable.insert(QStringLiteral("unreadable"), true);
        wyrleEntries = {entryJson(QStringLiteral("p1"), 1, purpose), entryJson(QStringLiteral("p2"), 2, purpose),
            entryJson(QStringLiteral("p3"), 3, purpose), entryJson(QStringLiteral("n1"), 4, {}, QStringLiteral("doc-n")),
            entryJson(QStringLiteral("g1"), 5, {}, QStringLiteral("doc-g")),
            entryJson(QStringLiteral("x1"), 6, {}, QStringLiteral("doc-unknown")), unreadable};
        aboutMeEntries = {entryJson(QStringLiteral("a1"), 1), entryJson(QStringLiteral("a2"), 2, {}, QStringLiteral("doc-n"))};
        documents = {documentJson(QStringLiteral("doc-n"), QStringLiteral("notion"), QStringLiteral("Launch plan")),
            documentJson(QStringLiteral("doc-g"), QStringLiteral("google_drive"), QStringLiteral("Budget"))};
        backend.on("GET", "/api/v1/wyrles/{wyrle_id}/memory/search").always([this](const fake::Request &) {
            return fake::Reply::json(QJsonObject{{QStringLiteral("chunks"), wyrleEntries},
                {QStringLiteral("total_count"), wyrleEntries.size()}});
        });
        backend.on("GET", "/api/v1/memory/search").always([this](const fake::Request &) {
            return fake::Reply::json(QJsonObject{{QStringLiteral("chunks"), aboutMeEntries},
                {QStringLiteral("total_count"), aboutMeEntries.size()}});
        });
        backend.on("GET", "/api/v1/wyrles/{wyrle_id}/saved-documents").always([this](const fake::Request &) {
            return fake::Reply::json(documents);
        });

        service = std::make_unique<MemoryService>(MemoryService::Dependencies{
            .api = *client, .signedIn = signedInAs.account(), .analytics = analytics.service});
        model = std::make_unique<MemoryPagesModel>(*service, SavedDocumentsClient::live(*client));
        dependencies = std::make_unique<MemoryPagesDependencies>(MemoryPagesDependencies{
            .model = *model,
            .analytics = analytics.service,
            .announcer = announcer,
            .notifications = bus,
            .currentUserId = [this] { return signedIn; },
            .readWyrle = [](QString, std::optional<QString>, CancellationToken) -> QCoro::Task<Wyrle> {
                co_return Wyrle{};
            },
            .writeInstructions = [](QString, QString, std::optional<QString>) -> QCoro::Task<void> { co_return; },
            .noteWyrleSaved = [] {},
        });
        state = std::make_unique<MemoryPagesViewState>(*dependencies, QStringLiteral("w1"), QStringLiteral("Home"), true);
        runTask(model->load(QStringLiteral("w1")));
        runTask(model->load(std::nullopt));
    }

    void TearDown() override
    {
        // Every write a test started has ended, so no coroutine outlives it.
        EXPECT_TRUE(pumpUntil([this] {
            return model->savingIds().isEmpty() && model->forgettingIds().isEmpty() && !state->isAdding();
        }));
        state.reset();
        model.reset();
    }

    // The entry as the screen lists it now.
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
    static std::optional<QString> wyrle() { return QStringLiteral("w1"); }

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

    SignedInAs signedInAs{signedIn};
    RecordedAnalytics analytics{clock};
    RecordingAnnouncer announcer;
    NotificationBus bus;
    QJsonArray wyrleEntries;
    QJsonArray aboutMeEntries;
    QJsonArray documents;
    std::unique_ptr<MemoryService> service;
    std::unique_ptr<MemoryPagesModel> model;
    std::unique_ptr<MemoryPagesDependencies> dependencies;
    std::unique_ptr<MemoryPagesViewState> state;
};

} // namespace quorell::test
