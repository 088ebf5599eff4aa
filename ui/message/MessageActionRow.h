#pragma once

#include <QtCore/QDateTime>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;

namespace quorell {

class PlainSymbolButton;

// The small row a bubble shows while the pointer is over it: the message
// time, then a Reply button. It fades in and out with the bubble's hover;
// while not hovered it takes no clicks, and once faded out assistive
// technologies don't read it. At least 28 high; empty (no time, no Reply) it
// takes only that height. Object name "MessageActionRow".
class MessageActionRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumRowHeight = 28;
    static constexpr int fadeMilliseconds = 150;

    explicit MessageActionRow(QWidget *parent = nullptr);

    // onReply is empty when the bubble may not reply (see canReply).
    void setInputs(const std::optional<QDateTime> &createdAt, std::function<void()> onReply);
    void setHovered(bool hovered);
    bool isHovered() const { return m_hovered; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void settle();

    QLabel *m_time;
    PlainSymbolButton *m_reply;
    QGraphicsOpacityEffect *m_opacity;
    QPropertyAnimation *m_fade;
    std::function<void()> m_onReply;
    bool m_hovered = false;
};

} // namespace quorell
