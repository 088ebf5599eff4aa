#pragma once

#include <QtWidgets/QScrollArea>

namespace quorell {

// A sideways scroll area as tall as its content (plus the scroll bar when the
// content is wider than the area), as wide as it is offered. Content that
// fits sits at the leading edge.
class MarkdownViewScrollArea final : public QScrollArea
{
    Q_OBJECT

public:
    explicit MarkdownViewScrollArea(QWidget *content, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int neededHeight(int width) const;
    void fitHeight();
};

} // namespace quorell
