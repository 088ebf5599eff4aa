#pragma once

#include <QtCore/QRect>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include <optional>

namespace quorell {

// A scroll bar that repaints on a change of its range, steps or value only
// when the change moves one of its parts or reaches or leaves an end. A
// column of thousands of rows that loses or gains hundreds keeps its slider
// at its least length where it was, and repainting a tall bar fills its whole
// groove, which the raster engine splits over its thread pool.
class SteadyScrollBar final : public QScrollBar
{
    Q_OBJECT

public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // What the style draws the bar from, beside the colours and the hovered
    // part, which repaint it by themselves.
    struct Parts
    {
        QStyle::State state;
        QRect slider;
        QRect groove;
        QRect addPage;
        QRect subPage;
        QRect addLine;
        QRect subLine;
        bool atMinimum = false;
        bool atMaximum = false;

        friend bool operator==(const Parts &, const Parts &) = default;
    };
    Parts parts() const;

    // As last painted whole; none before, or after a paint of a part only.
    std::optional<Parts> m_painted;
};

} // namespace quorell
