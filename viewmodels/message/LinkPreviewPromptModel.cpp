/*
 * Drives a link's preview prompt from offer to result. Until the user asks, showing the prompt
 * only consults the loader's cache; after that it starts a real load. Hiding cancels the load but
 * keeps the request, so showing the prompt again resumes it.
 */
#include "viewmodels/message/LinkPreviewPromptModel.h"

#include "base/async/GuardedAwait.h"
#include "services/linkpreview/LinkPreviewLoader.h"

#include <QtCore/QPointer>

namespace quorell {

LinkPreviewPromptModel::LinkPreviewPromptModel(QUrl url, LinkPreviewLoader &loader, QObject *parent)
    : QObject(parent)
    , m_url(std::move(url))
    , m_loader(loader)
{
}

LinkPreviewPromptModel::~LinkPreviewPromptModel()
{
    m_task.cancel();
}

QString LinkPreviewPromptModel::statusText() const
{
    // Tested first because the request flag stays set after a load that found nothing.
    if (m_hasNoPreview)
        return QStringLiteral("No preview");
    if (m_isRequested)
        return QStringLiteral("Loading preview\u2026");
    return QStringLiteral("Show Preview");
}

void LinkPreviewPromptModel::request()
{
    // A repeated request changes nothing and so leaves the running load alone.
    if (!m_notifier.assign(m_isRequested, true, Field::isRequested))
        return;
    restartTask();
}

void LinkPreviewPromptModel::shown()
{
    restartTask();
}

void LinkPreviewPromptModel::hidden()
{
    m_task.cancel();
}

void LinkPreviewPromptModel::restartTask()
{
    m_task.cancel();
    if (m_preview)
        return;
    if (!m_isRequested) {
        // A cache miss is not a failed load: it leaves the prompt on "Show Preview".
        if (SharedLinkPreview hit = m_loader.cached(m_url))
            finishLoad(std::move(hit));
        return;
    }
    m_task = startTaskNow([self = QPointer<LinkPreviewPromptModel>(this), url = m_url,
                              &loader = m_loader](CancellationToken token) -> QCoro::Task<void> {
        SharedLinkPreview loaded = co_await guarded(self, loader.load(url, token));
        // A load cancelled by hiding or restarting must not be recorded as "No preview".
        if (token.isCancelled())
            co_return;
        self->finishLoad(std::move(loaded));
    });
}

void LinkPreviewPromptModel::finishLoad(SharedLinkPreview preview)
{
    if (preview)
        m_preview = std::move(preview);
    else
        m_hasNoPreview = true;
    m_notifier.notify(Field::preview);
}

} // namespace quorell
