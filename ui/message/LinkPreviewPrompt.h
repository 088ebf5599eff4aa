#pragma once

#include "base/async/TaskHandle.h"
#include "ui/message/LinkPreviewCard.h"

#include <QtWidgets/QWidget>

class QAbstractButton;
class QVBoxLayout;

namespace quorell {

class LinkPreviewLineLabel;
class LinkPreviewLoader;

// Stands for a link whose preview was not loaded: its host and "Show
// Preview". It loads only when clicked ("Loading preview…", then the card or
// "No preview") and turns into the card at once when the cache already holds
// the link. Its load runs while it is shown and starts again when it is
// shown again.
class LinkPreviewPrompt final : public QWidget
{
    Q_OBJECT

public:
    LinkPreviewPrompt(QUrl url, LinkPreviewLoader &loader, LinkOpener openURL, QWidget *parent = nullptr);
    ~LinkPreviewPrompt() override;

    const QUrl &url() const { return m_url; }
    bool isRequested() const { return m_isRequested; }
    bool hasNoPreview() const { return m_hasNoPreview; }
    const SharedLinkPreview &preview() const { return m_preview; }
    // A load runs now.
    bool isLoading() const { return !m_task.isFinished(); }
    // The status line: "Show Preview", "Loading preview…" or "No preview".
    QString statusText() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void request();
    void restartTask();
    void finishLoad(SharedLinkPreview preview);
    void showCard();
    void refresh();

    QUrl m_url;
    LinkPreviewLoader &m_loader;
    LinkOpener m_openURL;
    SharedLinkPreview m_preview;
    bool m_isRequested = false;
    bool m_hasNoPreview = false;
    QVBoxLayout *m_layout = nullptr;
    QAbstractButton *m_button = nullptr;
    LinkPreviewLineLabel *m_status = nullptr;
    TaskHandle m_task;
};

} // namespace quorell
