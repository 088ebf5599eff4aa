#pragma once

#include "models/workspace/Members.h"
#include "models/workspace/Role.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace quorell {

struct ComposerMentionInputs
{
    // The suggested people and agents, in order; both empty: no panel.
    QList<WyrleMember> people{};
    QList<Role> agents{};
    // insertMention of the composer, with the clicked name.
    std::function<void(const QString &)> onInsertMention{};
};

// The "@" suggestions, floating over the window above the editor card: a
// "People" and an "Agents" list whose rows write the name into the text. It
// never takes focus, so the editor keeps the keyboard while it shows. Make it
// a child of the window, anchored to the card: its bottom edge stays 8 pixels
// above the card's top, at the card's width and its own ideal height.
class ComposerMentionPanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumListHeight = 240;

    explicit ComposerMentionPanel(QWidget *window);

    // Idempotent: rebuilds the rows only when the lists changed, and shows
    // the panel only with something to list and a card to float over.
    void setInputs(const ComposerMentionInputs &inputs);
    // The editor card; followed as it moves and resizes.
    void setAnchor(QWidget *card);
    // Places the panel over the anchor again.
    void reposition();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildRows();
    void insert(const QString &name);

    ComposerMentionInputs m_inputs;
    QPointer<QWidget> m_anchor;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QVBoxLayout *m_rows;
};

} // namespace quorell
