#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

// The rounded frame of the memory screen's text fields: the page's
// background, edged by a 1-pixel border, the field inside at a padding.
class MemoryFieldFrame final : public QWidget
{
    Q_OBJECT

public:
    // Takes the field over as a child; its own frame and fill are dropped.
    MemoryFieldFrame(QWidget *field, int padding, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorell
