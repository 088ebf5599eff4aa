#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

// The small marks beside a conversation. Each paints itself from the stone
// palette at paint time, so an appearance change needs only a repaint.
// `prominent` is set while the background behind the mark is emphasised (a
// selected row): the mark then takes the text's hierarchical colour.

// A filled 7 × 7 circle in the accent colour: an unread reply. Hidden from
// accessibility.
class ActivityDot final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int diameter = 7;

    explicit ActivityDot(QWidget *parent = nullptr);

    bool isProminent() const { return m_prominent; }
    void setProminent(bool prominent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_prominent = false;
};

// A 7 × 7 rounded square (corner 2) in the tertiary text colour: the
// conversation waits for the user. Hidden from accessibility.
class WaitingMark final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 7;

    explicit WaitingMark(QWidget *parent = nullptr);

    bool isProminent() const { return m_prominent; }
    void setProminent(bool prominent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_prominent = false;
};

} // namespace quorell
