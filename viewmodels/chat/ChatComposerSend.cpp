/*
 * Wraps the composer's send in a callback that holds only a weak pointer to the view model, so the
 * callback may outlive it: a later call answers false and sends nothing.
 */
#include "viewmodels/chat/ChatComposerSend.h"

#include "viewmodels/chat/ChatComposing.h"
#include "viewmodels/chat/ChatViewModel.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

QCoro::Task<bool> chatComposerSendThrough(QPointer<ChatViewModel> model, QList<FileAttachmentDetail> attachments)
{
    if (!model)
        co_return false;
    co_return co_await model->composer().sendMessage(std::move(attachments));
}

} // namespace

MessageComposerInputs::Send chatComposerSend(ChatViewModel &model)
{
    return [guarded = QPointer<ChatViewModel>(&model)](QList<FileAttachmentDetail> attachments) {
        return chatComposerSendThrough(guarded, std::move(attachments));
    };
}

} // namespace quorell
