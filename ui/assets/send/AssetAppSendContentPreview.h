#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;
class QScrollArea;

namespace quorell {

class AssetAppSendSheetModel;

// What will be sent, in "What's sent": progress while the asset opens; the
// reason and "Try Again" when it could not; else the text itself (the
// deck's outline for Google Slides), selectable, in a box that scrolls
// beyond 240 pixels ("asset-app-send-content").
class AssetAppSendContentPreview final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumPreviewHeight = 240;

    AssetAppSendContentPreview(AssetAppSendSheetModel &model, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void fitPreviewHeight();

    AssetAppSendSheetModel &m_model;
    QWidget *m_opening;
    QWidget *m_failure;
    QLabel *m_reason;
    QPushButton *m_retry;
    QScrollArea *m_preview;
    QLabel *m_text;
};

} // namespace quorell
