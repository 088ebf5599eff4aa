#pragma once

#include <QtCore/QString>
#include <QtWidgets/QAbstractButton>

#include <optional>

class QLabel;

namespace quorell {

// A row of the agents page's People area: a symbol, a line over a caption,
// and an optional trailing symbol; the whole row takes clicks. Texts are plain.
class AgentsPeopleRow final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Content
    {
        QString symbol;
        // None: the symbol at the body text's size.
        std::optional<int> symbolSize{};
        QString title;
        QString caption;
        std::optional<QString> trailingSymbol{};
    };

    explicit AgentsPeopleRow(Content content, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void applyColors();

    Content m_content;
    QLabel *m_symbol;
    QLabel *m_title;
    QLabel *m_caption;
    QLabel *m_trailing;
    bool m_hovered = false;
};

} // namespace quorell
