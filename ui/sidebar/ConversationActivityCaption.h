#pragma once

#include "ui/sidebar/OneLineText.h"
#include "viewmodels/sidebar/ConversationActivity.h"

#include <optional>

namespace quorell {

// The activity's label on one line in the font it is given (semibold for a
// wait), coloured by its case; every case takes the ink of filled buttons
// while the background is emphasised (prominent: a selected row's accent).
// Nothing for no activity.
// Hidden from accessibility.
class ConversationActivityCaption final : public OneLineText
{
    Q_OBJECT

public:
    explicit ConversationActivityCaption(const QFont &font, QWidget *parent = nullptr);

    const std::optional<ConversationActivity> &activity() const { return m_activity; }
    void setActivity(const std::optional<ConversationActivity> &activity);
    bool isProminent() const { return m_prominent; }
    void setProminent(bool prominent);

protected:
    void changeEvent(QEvent *event) override;

private:
    void apply();
    void updateVisibility();

    QFont m_font;
    std::optional<ConversationActivity> m_activity;
    bool m_prominent = false;
};

// The caption colour of an activity's case.
StoneColor captionColor(ConversationActivity::Kind kind);

} // namespace quorell
