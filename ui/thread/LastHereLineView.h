#pragma once

#include "viewmodels/chat/ChatViewModel.h"

#include <QtWidgets/QWidget>

namespace quorell {

class Clock;

// Tells the reader when they last visited the thread ("You were last here
// yesterday.") and, when there is one, a single line on where the thread
// stands, in faint footnote text at the leading edge. The sentence is worked
// out each time it is drawn, in the widget's locale and the system's zone.
class LastHereLineView final : public QWidget
{
    Q_OBJECT

public:
    LastHereLineView(ChatViewModel::LastHereLine line, const Clock &clock, QWidget *parent = nullptr);

    const ChatViewModel::LastHereLine &line() const { return m_line; }
    void setLine(ChatViewModel::LastHereLine line);
    // The first line as it would be drawn now.
    QString sentence() const;
    // The sentence and the summary, read as one.
    QString accessibleText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect sentenceRect(int width) const;

    ChatViewModel::LastHereLine m_line;
    const Clock &m_clock;
};

} // namespace quorell
