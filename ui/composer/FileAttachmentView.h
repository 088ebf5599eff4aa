#pragma once

#include "models/chat/MessageDetails.h"

#include <QtWidgets/QWidget>

namespace quorell {

// One attached file as a small card: a symbol for its kind, its name on one
// line (cut at the end) and a line with its size, pixel size and MIME type.
// It takes the full width offered, content at the leading edge. Compact
// makes only the type smaller. Loads nothing and cannot be opened.
class FileAttachmentView final : public QWidget
{
    Q_OBJECT

public:
    FileAttachmentView(FileAttachmentDetail attachment, bool compact, QWidget *parent = nullptr);

    const FileAttachmentDetail &attachment() const { return m_attachment; }
    bool isCompact() const { return m_compact; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FileAttachmentDetail m_attachment;
    bool m_compact;
};

} // namespace quorell
