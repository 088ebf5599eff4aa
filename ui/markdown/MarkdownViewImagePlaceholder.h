#pragma once

#include "ui/markdown/MarkdownBlock.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

// What an image of the text is, without loading it: its alt text as a label
// and its source on one line, cut in the middle when too long.
class MarkdownImagePlaceholderView final : public QWidget
{
    Q_OBJECT

public:
    explicit MarkdownImagePlaceholderView(MarkdownImage image, QWidget *parent = nullptr);

    // "Image: " and the trimmed alt text, or "Image attachment" when blank.
    static QString label(const MarkdownImage &image);

    const MarkdownImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elideSource();

    MarkdownImage m_image;
    QLabel *m_icon = nullptr;
    QLabel *m_source = nullptr;
};

} // namespace quorell
