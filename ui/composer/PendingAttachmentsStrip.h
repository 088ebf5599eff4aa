#pragma once

#include "models/chat/MessageDetails.h"

#include <QtCore/QList>
#include <QtWidgets/QScrollArea>

#include <functional>

class QHBoxLayout;

namespace quorell {

struct PendingAttachmentsStripInputs
{
    QList<FileAttachmentDetail> attachments{};
    // Takes the attachment out of the pending ones; nothing goes to the server.
    std::function<void(const QString &attachmentId)> onRemove{};
};

// The composer's pending attachments above the editor, scrolling
// sideways: per attachment a compact removable card 240 wide, 8 apart, in
// list order. Hidden while there are none. Cards are made anew only when the
// list changes.
class PendingAttachmentsStrip final : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 240;

    explicit PendingAttachmentsStrip(QWidget *parent = nullptr);

    void setInputs(const PendingAttachmentsStripInputs &inputs);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();
    QSize rowSize() const;

    PendingAttachmentsStripInputs m_inputs;
    QWidget *m_row;
    QHBoxLayout *m_layout;
    int m_height = 0;
};

} // namespace quorell
