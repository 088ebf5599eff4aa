#pragma once

#include "viewmodels/sidebar/ConversationActivity.h"

#include <QtWidgets/QWidget>

namespace quorell {

class ConversationActivityCaption;
class OneLineText;
class WaitingMark;

// Another wyrle's name and what goes on there: the name in the caption
// style, semibold and faint; the waiting mark when it waits; then the
// activity's caption, all in one row while it fits. Where it does not, the
// mark and the caption go on a line of their own under the name, so that
// each is cut only when even its own line cannot hold it. Hidden from
// accessibility.
class OtherWyrleCurrentLine final : public QWidget
{
    Q_OBJECT

public:
    OtherWyrleCurrentLine(const QString &name, const ConversationActivity &current, QWidget *parent = nullptr);

    QString name() const;
    const ConversationActivity &current() const { return m_current; }
    // The row stands on one line at this width.
    bool fitsOnOneLine(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int lineHeight() const;
    // The mark, when there is one, and the caption, from their line's start.
    int activityWidth() const;
    void place();

    ConversationActivity m_current;
    OneLineText *m_name;
    WaitingMark *m_mark = nullptr;
    ConversationActivityCaption *m_caption;
};

} // namespace quorell
