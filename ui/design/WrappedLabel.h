#pragma once

#include <QtCore/QString>
#include <QtWidgets/QLabel>

#include <array>
#include <optional>

namespace quorell {

// A word-wrapped text label that keeps its height at the last widths it was
// asked for. A layout pass over a scrolling column asks each wrapped label
// its height several times, at the column's hint width and at its own, and
// QLabel shapes the whole text for every answer.
class WrappedLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit WrappedLabel(QWidget *parent = nullptr);

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    // What QLabel's answer depends on beyond the font, the style and the
    // contents margins, whose changes come as events.
    struct Measure
    {
        int width = 0;
        QString text;
        Qt::Alignment alignment;
        int indent = 0;
        int margin = 0;
        int height = 0;
    };

    bool answers(const Measure &measure, int width) const;

    mutable std::array<std::optional<Measure>, 2> m_measures;
    mutable std::size_t m_nextMeasure = 0;
};

} // namespace quorell
