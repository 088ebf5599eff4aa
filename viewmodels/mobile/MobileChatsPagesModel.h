#pragma once

#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AnalyticsSurface.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "viewmodels/common/Binding.h"
#include "viewmodels/mobilechats/MobileChatsRoute.h"
#include "viewmodels/shell/PathRoute.h"
#include "viewmodels/shell/ThreadActionTarget.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;
class AppState;
class MobileChatsViewModel;
class TaskGroup;
class ThreadMarkdownExportCoordinator;
struct ChatMessage;
struct MobileChatsPlaceTile;

// What the pages of the chats tab of the narrow layout send, its overview
// with its places row and lead cards first: each runs on the main thread,
// and the work it starts runs to its end in the tab's running work,
// whatever the person does next. Made by the tab's root model, which it
// shares the chats view model and the running work with.
class MobileChatsPagesModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        MobileChatsViewModel &chats;
        AnalyticsService &analytics;
        AppState &appState;
        // The tab's Markdown copy.
        ThreadMarkdownExportCoordinator &threadMarkdownExporter;
        TaskGroup &tasks;
    };

    explicit MobileChatsPagesModel(Dependencies dependencies, QObject *parent = nullptr);

    // --- The overview, its places row and its lead cards ---
    // The place's page opened from the overview or the places row, reported.
    void openPlace(MobileWyrlePlace place, AnalyticsSurface surface, AnalyticsEntryPoint entryPoint);
    // A tile of the row under the overview, reported as opened from there.
    void openPlaceTile(const MobileChatsPlaceTile &tile);
    // The wyrle's agents, from wherever the person asked for them.
    void openAgents(AnalyticsEntryPoint entryPoint);
    // The connect-an-AI-account card's action: the add-connection link.
    void connectAIAccountFromOverview();
    // A link of a lead card, as opened from the overview.
    void openOverviewCardLink(const QUrl &url);
    void openThreadFromOverview(const Thread &thread);
    void retryWyrleList();
    void retryThreads();
    // The ask box sent a question; the completion takes the thread it created.
    std::function<void(const Thread &)> beginOverviewAsk();

    // --- A thread's actions ---
    // Whether the tab's exporter can copy the thread now.
    bool canCopyMarkdown(const Thread &thread, const Wyrle &wyrle) const;
    void copyMarkdown(const Thread &thread, const Wyrle &wyrle, AnalyticsEntryPoint entryPoint);
    void deleteThread(const ThreadActionTarget &target);
    void setArchived(const Thread &thread, bool archived);
    // None in a shared wyrle, and while no wyrle is shared.
    bool canShareAsProposal(const Wyrle &wyrle) const;

    // --- The conversations and the new thread ---
    void draftParticipantsChanged(const QSet<QString> &participantUserIds);
    void draftThreadCreated(const Thread &thread, quint64 draftNavigation);
    // A member's new conversation created its thread: its route leaves the path.
    void memberThreadCreated(const PathRoute &route);
    void notePersistedMessages(const Thread &thread, const QString &wyrleId, const QList<ChatMessage> &messages);
    // The held bindings a conversation's screen is given: its asset page flag
    // and the asset open in the library, into the pushed route as it is now;
    // each reads the current route and writes only while that route stands.
    Binding<bool> heldShowsAssets();
    Binding<std::optional<QString>> heldOpenAssetId();

    // --- The settings' and the agents' pages ---
    void providerKeyAdded();
    void agentFormFinished();

private:
    Dependencies m_deps;
};

} // namespace quorell
