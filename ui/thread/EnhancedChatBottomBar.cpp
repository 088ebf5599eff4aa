/*
 * Builds the thread's bottom bar from an EnhancedChatModel, mostly by handing it callbacks that
 * read the model at the time of the call. The view model, the services and the autofocus setting
 * are taken once, when the bar is made. Changes in the model or the live sessions refresh the bar,
 * and the bar's height flows back into the model's screen state.
 */
#include "ui/thread/EnhancedChatBottomBar.h"

#include "ui/thread/ThreadBottomBar.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/thread/EnhancedChatModel.h"
#include "viewmodels/thread/EnhancedChatRecipients.h"
#include "viewmodels/thread/EnhancedChatScreenState.h"

#include <QtCore/QObject>

#include <optional>
#include <utility>

namespace quorell {

QWidget *makeEnhancedChatBottomBar(EnhancedChatModel &model, QWidget *parent)
{
    ChatViewModel *const vm = model.viewModel();
    const OptionalRef<ThreadService> threads = model.threadService();
    std::optional<MessageComposerModel::Dependencies> composer = model.composerDependencies();
    // The check comes before anything is built, so a null result leaves no half-wired widget
    // behind, and the dereferences below it have a value to read.
    if (!vm || !composer || !model.recipients() || !threads)
        return nullptr;
    // The callbacks hold the model by reference, so it must stay alive for as long as the bar may
    // call them.
    auto *bar = new ThreadBottomBar(
        {
            .viewModel = *vm,
            .composer = std::move(*composer),
            .voice = optionalRef(model.voice()),
            .threads = *threads,
            .thread = [&model] { return model.thread(); },
            .wyrle = [&model] { return model.wyrle(); },
            .autoFocusComposer = model.inputs().autoFocusComposer,
            .stopRunningTurn = [&model] { model.stopRunningTurn(); },
            .isTurnInFlight = [&model] { return model.isTurnInFlight(); },
            .isProcessingVoiceOrWorkspaceEvent = [&model] { return model.isProcessingVoiceOrWorkspaceEvent(); },
            .otherWyrleMembers = [&model] { return model.otherWyrleMembers(); },
            .recipient =
                [&model] {
                    // The recipients are looked up at each call and may be null by then. This
                    // callback then answers with a default recipient, the two below with an empty
                    // optional.
                    const EnhancedChatRecipients *part = model.recipients();
                    return part ? part->composerRecipient() : ComposerRecipient{};
                },
            .peopleBar =
                [&model] {
                    const EnhancedChatRecipients *part = model.recipients();
                    return part ? part->participantsBar() : std::nullopt;
                },
            .sendBlocker =
                [&model] {
                    const EnhancedChatRecipients *part = model.recipients();
                    return part ? part->sendBlocker() : std::nullopt;
                },
            .participants = [&model] { return model.threadParticipants(); },
            .setParticipants = [&model](const QList<ThreadParticipant> &list) { model.setThreadParticipants(list); },
        },
        parent);
    // The derived values the bar shows move with the model and the sessions.
    QObject::connect(&model, &EnhancedChatModel::changed, bar, &ThreadBottomBar::refresh);
    QObject::connect(vm, &ChatViewModel::liveSessionsChanged, bar, &ThreadBottomBar::refresh);
    // The model is the context object, so the connection ends with whichever of bar and model goes
    // first.
    QObject::connect(bar, &ThreadBottomBar::heightChanged, &model,
        [&model](int height) { model.screenState().setBottomBarHeight(height); });
    // Everything the bar reads goes with the view model (and the account).
    QObject::connect(vm, &QObject::destroyed, bar, [bar] { delete bar; });
    return bar;
}

} // namespace quorell
