#pragma once

#include <QtWidgets/QScrollArea>

class QLabel;

namespace quorell {

class MarkdownView;

// A vertical scroll area that is as tall as its content once it has measured
// it, never taller than its bound: until the first measurement it takes the
// whole bound, then shrinks to a short content and scrolls a long one. The
// content's height for the area's width is measured again whenever either
// changes.
class HeightBoundedScroll : public QScrollArea
{
    Q_OBJECT

public:
    // Takes content over.
    HeightBoundedScroll(QWidget *content, int maxHeight, QWidget *parent = nullptr);

    int maxHeight() const { return m_maxHeight; }
    // 0 until measured.
    int contentHeight() const { return m_contentHeight; }
    // The smaller of the bound and the measured height, the bound while unmeasured.
    int boundedHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void measure();

    int m_maxHeight;
    int m_contentHeight = 0;
};

// A plan's full text rendered as compact markdown (its images are never
// loaded), scrolling inside a bounded height.
class PlanText final : public HeightBoundedScroll
{
    Q_OBJECT

public:
    PlanText(const QString &text, int maxHeight, QWidget *parent = nullptr);

    MarkdownView *markdown() const { return m_markdown; }

private:
    MarkdownView *m_markdown;
};

// A plain text, wrapped, scrolling inside a bounded height: the expanded
// summary of an approval that is not a plan.
class FittedText final : public HeightBoundedScroll
{
    Q_OBJECT

public:
    FittedText(QLabel *label, int maxHeight, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }

private:
    QLabel *m_label;
};

} // namespace quorell
