#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <optional>

namespace quorell {

// A column of views, each as wide as the column and as tall as it asks to
// be at that width, placed by hand rather than by a box layout: a view shown
// in it does not make every layout up to the window lay out at once, and a
// change of a view that leaves the column's size as it was tells nobody
// above.
class MarkdownBlockStack final : public QWidget
{
    Q_OBJECT

public:
    explicit MarkdownBlockStack(int spacing, QWidget *parent = nullptr);

    qsizetype count() const { return m_views.size(); }
    QWidget *at(qsizetype index) const { return m_views.at(index); }
    // Placed under the last view at once, so that it is shown where it stays.
    void append(QWidget *view);
    // The views from index on leave the column; they stay its children.
    void truncate(qsizetype index);
    // Places the views again after some of them changed, and tells the
    // parent when the column's own sizes changed.
    void relayout();
    // The views leave the column, which keeps the sizes they had, so that
    // nothing above or below it moves, until a view is appended again.
    void holdPlace();
    bool isHoldingPlace() const { return m_heldPlace.has_value(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A column holding the place of its views came into sight.
    void heldPlacePainted();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Sizes
    {
        int hintWidth = 0;
        QSize minimum;
    };

    struct HeldPlace
    {
        Sizes sizes;
        int width = 0;
        int height = 0;
    };

    const Sizes &sizes() const;
    void place();

    int m_spacing;
    QList<QWidget *> m_views;
    // Remembered until a view changes: a scroll area around the column asks
    // at two widths in turn, and parents ask again and again.
    mutable QHash<int, int> m_heights;
    mutable std::optional<Sizes> m_sizes;
    std::optional<HeldPlace> m_heldPlace;
};

} // namespace quorell
