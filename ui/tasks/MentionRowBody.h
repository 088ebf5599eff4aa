#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace quorell {

class TextLinkButton;

// The inside of a mention row: caption, an optional title line, the
// mention's text, "Mine", "Not Mine" and a link, and the failure line. All
// texts plain.
class MentionRowBody final : public QWidget
{
    Q_OBJECT

public:
    struct Shown
    {
        QString caption{};
        std::optional<QString> title{};
        std::optional<QString> text{};
        // None shows no link.
        std::optional<QString> linkText{};
        std::optional<QString> failure{};
    };

    struct Callbacks
    {
        std::function<void(bool mine)> onAnswer;
        std::function<void()> onLink;
    };

    explicit MentionRowBody(Callbacks callbacks, QWidget *parent = nullptr);

    void present(const Shown &shown);

    QPushButton &mineButton() const { return *m_mine; }
    QPushButton &notMineButton() const { return *m_notMine; }

private:
    Callbacks m_callbacks;
    QLabel *m_caption;
    QLabel *m_title;
    QLabel *m_text;
    QPushButton *m_mine;
    QPushButton *m_notMine;
    TextLinkButton *m_link;
    QLabel *m_failure;
};

} // namespace quorell
