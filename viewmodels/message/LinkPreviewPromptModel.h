#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "services/linkpreview/LinkPreview.h"

#include <QtCore/QObject>
#include <QtCore/QUrl>

namespace quorell {

class LinkPreviewLoader;

// A link whose preview was not loaded, as its prompt shows it: it loads only
// once requested, and only while shown (again when shown again); a link the
// cache already holds gives its preview at once, with no fetch.
class LinkPreviewPromptModel final : public QObject
{
    Q_OBJECT

public:
    LinkPreviewPromptModel(QUrl url, LinkPreviewLoader &loader, QObject *parent = nullptr);
    ~LinkPreviewPromptModel() override;

    const QUrl &url() const { return m_url; }
    bool isRequested() const { return m_isRequested; }
    bool hasNoPreview() const { return m_hasNoPreview; }
    const SharedLinkPreview &preview() const { return m_preview; }
    // A load runs now.
    bool isLoading() const { return !m_task.isFinished(); }
    // The status line: "Show Preview", "Loading preview…" or "No preview".
    QString statusText() const;

    // "Show Preview" was clicked.
    void request();
    // The prompt came on screen / left it; its state stays.
    void shown();
    void hidden();

    enum class Field { isRequested, preview };

Q_SIGNALS:
    void changed(LinkPreviewPromptModel::Field field);

private:
    void restartTask();
    void finishLoad(SharedLinkPreview preview);

    FieldNotifier<LinkPreviewPromptModel, Field> m_notifier{*this, &LinkPreviewPromptModel::changed};
    QUrl m_url;
    LinkPreviewLoader &m_loader;
    SharedLinkPreview m_preview;
    bool m_isRequested = false;
    bool m_hasNoPreview = false;
    TaskHandle m_task;
};

} // namespace quorell
