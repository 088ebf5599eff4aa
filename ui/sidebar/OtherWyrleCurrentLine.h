#pragma once

#include "viewmodels/sidebar/ConversationActivity.h"

#include <QtWidgets/QWidget>

namespace quorell {

class ConversationActivityCaption;
class OneLineText;
class WaitingMark;

// Another wyrle's name and what goes on there, in one row: the name in the
// caption style, semibold and faint; the waiting mark when it waits; then
// the activity's caption. Hidden from accessibility.
class OtherWyrleCurrentLine final : public QWidget
{
    Q_OBJECT

public:
    OtherWyrleCurrentLine(const QString &name, const ConversationActivity &current, QWidget *parent = nullptr);

    QString name() const;
    const ConversationActivity &current() const { return m_current; }

private:
    ConversationActivity m_current;
    OneLineText *m_name;
};

} // namespace quorell
