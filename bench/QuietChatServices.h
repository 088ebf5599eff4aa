/*
 * Supplies the services and load dependencies a bench passes to a chat view model. The struct owns
 * one instance of each service, and services() gathers them together with a few callbacks that do
 * nothing or answer false. Members are built from top to bottom, and the later ones take earlier
 * ones as arguments, so their order matters.
 */
#pragma once

#include "bench/QuietStreaming.h"
#include "models/chat/ChatMessage.h"
#include "platform/accessibility/ScreenReaderAnnouncer.h"
#include "platform/defaults/SettingsUserDefaults.h"
#include "platform/runloop/RunLoopObservers.h"
#include "platform/signposts/LogSignposter.h"
#include "services/account/BackendUser.h"
#include "services/journeys/Journeys.h"
#include "services/streaming/SendQueue.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/chat/VoiceSubmissionRegistry.h"

#include <QtCore/QTemporaryDir>

namespace quorell::bench {

// What a chat screen needs beside its thread, all quiet: streaming that
// sends nothing, defaults in a temporary folder, no announcements heard.
struct QuietChatServices
{
    QuietStreaming streaming;
    // Needs streaming built first, since it takes that object's manager; services() hands out the
    // same manager, so the view model and the queue work on one.
    SendQueue queue{SendQueue::Dependencies{.manager = streaming.manager, .sendVoiceEvent = {}}};
    LogSignposter signposter;
    RunLoopObservers runLoop;
    Journeys journeys{signposter, runLoop};
    QTemporaryDir folder;
    // The path comes from folder, which must therefore be declared above. Destruction runs in
    // reverse, so the defaults are gone before QTemporaryDir removes the directory.
    SettingsUserDefaults defaults{folder.filePath(QStringLiteral("defaults.ini"))};
    ScreenReaderAnnouncer announcer;
    VoiceSubmissionRegistry voiceSubmissions;
    BackendUser backendUser{User{.id = QStringLiteral("user-1")}};

    // A thread's loads and account as a quiet screen has them; a bench adds
    // what its thread must load.
    static ChatViewModelDependencies dependencies()
    {
        ChatViewModelDependencies d;
        d.messageCacheContext = [] { return std::optional<WorkspaceAccountMutationContext>(); };
        // The same id QuietStreaming gives its manager as userId; change both together.
        d.accountId = QStringLiteral("uid-1");
        return d;
    }

    ChatViewModel::Services services()
    {
        return ChatViewModel::Services{
            .streamingManager = streaming.manager,
            .sendQueue = queue,
            .analytics = streaming.analytics,
            .journeys = journeys,
            .defaults = defaults,
            .announcer = announcer,
            .runLoop = runLoop,
            .clock = streaming.clock,
            .voiceSubmissions = voiceSubmissions,
            .backendUser = backendUser,
            .isAgentSendBlocked = [] { return false; },
            .isOmbryMoveSettled = [](const QDateTime &) { return false; },
            .recordEvidenceFromMessages = [](const QList<ChatMessage> &, const std::optional<QString> &) {},
            .addParticipants = [](QString, QStringList) -> QCoro::Task<void> { co_return; },
            .requestMessagesRefresh = [](const QString &, const QString &) {},
        };
    }
};

} // namespace quorell::bench
