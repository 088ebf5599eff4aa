#pragma once

#include "models/workspace/Wyrle.h"
#include "viewmodels/sidebar/ConversationActivity.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <utility>

class QLabel;
class QVBoxLayout;

namespace quorell {

class OtherWyrleCurrentLine;
class WyrleIcon;

// The label of the chats tab's switcher button: the selected wyrle's icon,
// its name and a chevron, over a line about another wyrle at work. Clicks
// pass through to the button around it.
class MobileChatsWyrleTitle final : public QWidget
{
    Q_OBJECT

public:
    explicit MobileChatsWyrleTitle(QWidget *parent = nullptr);

    void setTitle(const std::optional<Wyrle> &wyrle,
        const std::optional<std::pair<QString, ConversationActivity>> &other);

    QString name() const;
    const std::optional<std::pair<QString, ConversationActivity>> &other() const { return m_other; }

private:
    QVBoxLayout *m_lines;
    WyrleIcon *m_icon;
    QLabel *m_name;
    OtherWyrleCurrentLine *m_otherLine = nullptr;
    std::optional<std::pair<QString, ConversationActivity>> m_other;
};

} // namespace quorell
