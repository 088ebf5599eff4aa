#pragma once

#include <QtWidgets/QWidget>

class QTextLayout;

namespace quorell {

// The text of the message a message replies to, under a reply arrow: at most
// two lines, in a faint rounded box at most 400 points wide.
class ReplyPreview final : public QWidget
{
    Q_OBJECT

public:
    explicit ReplyPreview(QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    // The lines drawn at a width of the whole box; the last one cut short
    // when more text follows.
    QStringList shownLines(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int textWidth(int width) const;

    QString m_text;
};

} // namespace quorell
