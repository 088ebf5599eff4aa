/*
 * Prepares what tests of ShellContentModel stand on. SetUp builds the services, makeContent then
 * builds the model over them with the inputs a test chooses, and TearDown releases everything in
 * the opposite order. The callbacks given to the model append to lists or raise counters in the
 * fixture, so a test acts on the model or the navigator and reads those fields afterwards.
 * Analytics takes another way: events pass through the service to the recording client, and two
 * helpers turn them into short strings to compare.
 */
#pragma once

#include "models/chat/ChatMessage.h"
#include "models/workspace/Members.h"
#include "platform/analytics/ApplicationActivity.h"
#include "services/account/BackendUser.h"
#include "services/analytics/AnalyticsService.h"
#include "services/threadexport/ThreadMarkdownExportCoordinator.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingCrashReportClient.h"
#include "tests/viewmodels/shell/ShellNavigatorFixture.h"
#include "viewmodels/shell/ShellContentModel.h"
#include "viewmodels/shell/ShellThreadAction.h"

#include <memory>

namespace quorell::test {

// The name is the id in capitals, so "w1" is shown as "W1" and a test can tell the two apart.
inline Wyrle contentWyrle(const QString &id, WyrleType type = WyrleType::personal, bool isDefault = false)
{
    Wyrle wyrle;
    wyrle.id = id;
    wyrle.name = id.toUpper();
    wyrle.wyrleType = type;
    wyrle.isDefault = isDefault;
    return wyrle;
}

// A content model over a real navigator, a real analytics service whose
// events are recorded, and an export coordinator that reads nothing; what it
// hands its owner is recorded.
class ShellContentFixture : public ShellNavigatorFixture
{
protected:
    void SetUp() override
    {
        ShellNavigatorFixture::SetUp();
        readPlace();
        // The analytics account is fixed at "uid", separate from the "me" in backendUser; a test
        // that clears the backend user leaves this account as it is.
        analytics = std::make_unique<AnalyticsService>(AnalyticsService::Dependencies{
            .client = analyticsClient,
            .crashReports = crashReports,
            .currentAccount = [] { return std::optional<QString>(QStringLiteral("uid")); },
            .info = info,
            .clock = clock,
            .activity = activity,
        });
        // The loaders complete at once with empty lists, so an export waits for nothing. The
        // identity is read through the fixture at each call, which lets a test set exportIdentity
        // after SetUp.
        exporter = std::make_unique<ThreadMarkdownExportCoordinator>(ThreadMarkdownExportCoordinator::Dependencies{
            .loadMessages = [](QString, QString, CancellationToken) -> QCoro::Task<QList<ChatMessage>> {
                co_return QList<ChatMessage>();
            },
            .loadRoles = [](QString, CancellationToken) -> QCoro::Task<QList<Role>> { co_return QList<Role>(); },
            .loadMembers = [](QString, CancellationToken) -> QCoro::Task<QList<WyrleMember>> {
                co_return QList<WyrleMember>();
            },
            .currentIdentity = [this] { return exportIdentity; },
            .writeClipboard = [](const QString &) { return true; },
        });
    }

    void TearDown() override
    {
        // The model goes first because it was built from the exporter, the analytics service and
        // the navigator. It also has to be gone before the members are destroyed: backendUser is
        // declared after content, so it would otherwise disappear while the model still exists.
        content.reset();
        exporter.reset();
        analytics.reset();
        ShellNavigatorFixture::TearDown();
    }

    // Needs SetUp to have run, since it dereferences the navigator and both services. The returned
    // reference holds until TearDown or the next call, which replaces the model.
    ShellContentModel &makeContent(ShellContentModel::Inputs inputs)
    {
        // Callbacks with an empty body just accept the call; a test that needs to see one of them
        // has to record it in a field first, as the others do.
        content = std::make_unique<ShellContentModel>(*navigator, *analytics, *exporter,
            ShellContentModel::Actions{
                .onRetryWyrles = [this] { ++wyrleRetries; },
                .onProviderKeyConnected = [] {},
                .onOpenType = [](const WorkspaceTabType &, std::optional<AnalyticsEntryPoint>) {},
                .onThreadAction = [this](const ShellThreadAction &action) { threadActions.append(action); },
                .setShowsDetails = [this](bool shows) { showsDetailsWrites.append(shows); },
                .setNewTaskRequested = [](bool) {},
                .onPendingAssetToOpenConsumed = [this] { ++pendingAssetsConsumed; },
                .refreshThreadList = [this](const QString &wyrleId) { refreshedWyrles.append(wyrleId); },
                .handleDeepLink = [this](const QString &url, AnalyticsEntryPoint) { deepLinks.append(url); },
                .backendUser = backendUser,
            },
            std::move(inputs));
        return *content;
    }

    // Outcomes of the "action_result" events sent for an attempt.
    QStringList resultsOf(const FeatureAttempt &attempt) const
    {
        // Matched by attempt id, so several attempts in one test do not mix. An empty result means
        // that no outcome has been sent for this one, and two equal entries would mean it was
        // finished twice.
        QStringList outcomes;
        for (const RecordingAnalyticsClient::Event &event : analyticsClient.named(QStringLiteral("action_result"))) {
            if (event[QStringLiteral("attempt_id")].toPlainText() == attempt.id)
                outcomes.append(event[QStringLiteral("outcome")].toPlainText());
        }
        return outcomes;
    }

    // The "surface" of each "surface_view" sent, with its entry point.
    QStringList surfaceViews() const
    {
        QStringList views;
        // Opening the tasks from an overview card, for example, gives "tasks@overview_card".
        for (const RecordingAnalyticsClient::Event &event : analyticsClient.named(QStringLiteral("surface_view")))
            views.append(event[QStringLiteral("surface")].toPlainText() + QLatin1Char('@')
                + event[QStringLiteral("entry_point")].toPlainText());
        return views;
    }

    FakeInfoDictionary info;
    RecordingAnalyticsClient analyticsClient;
    RecordingCrashReportClient crashReports;
    ApplicationActivity activity;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<ThreadMarkdownExportCoordinator> exporter;
    std::unique_ptr<ShellContentModel> content;

    // The person's backend id in the content's session.
    BackendUser backendUser{User{.id = QStringLiteral("me")}};
    // None: nothing is readable for the export.
    std::optional<ThreadMarkdownExportIdentity> exportIdentity;
    int wyrleRetries = 0;
    int pendingAssetsConsumed = 0;
    QList<ShellThreadAction> threadActions;
    QList<bool> showsDetailsWrites;
    QStringList refreshedWyrles;
    QStringList deepLinks;
};

} // namespace quorell::test
