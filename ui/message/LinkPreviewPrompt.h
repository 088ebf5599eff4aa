#pragma once

#include "ui/design/ShowingRelay.h"
#include "ui/message/LinkPreviewCard.h"
#include "viewmodels/message/LinkPreviewPromptModel.h"

#include <QtWidgets/QWidget>

class QAbstractButton;
class QVBoxLayout;

namespace quorell {

class LinkPreviewLineLabel;

// Stands for a link whose preview was not loaded: its host and "Show
// Preview" over a LinkPreviewPromptModel. A click loads ("Loading preview…",
// then the card or "No preview"); a link the cache already holds turns into
// the card at once.
class LinkPreviewPrompt final : public QWidget
{
    Q_OBJECT

public:
    LinkPreviewPrompt(QUrl url, LinkPreviewLoader &loader, LinkOpener openURL, QWidget *parent = nullptr);
    ~LinkPreviewPrompt() override;

    const QUrl &url() const { return m_model->url(); }
    bool isRequested() const { return m_model->isRequested(); }
    bool hasNoPreview() const { return m_model->hasNoPreview(); }
    const SharedLinkPreview &preview() const { return m_model->preview(); }
    bool isLoading() const { return m_model->isLoading(); }
    QString statusText() const { return m_model->statusText(); }

private:
    void showCard();
    void refresh();

    LinkPreviewPromptModel *m_model;
    LinkOpener m_openURL;
    QVBoxLayout *m_layout = nullptr;
    QAbstractButton *m_button = nullptr;
    LinkPreviewLineLabel *m_status = nullptr;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
