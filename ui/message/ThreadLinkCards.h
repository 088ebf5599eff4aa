#pragma once

#include "viewmodels/message/ThreadLinkResolutions.h"

#include <QtWidgets/QWidget>

class QVBoxLayout;

namespace quorell {

// Cards for the threads an agent's reply links to (threadLinkIds): each shows
// the thread's title, its wyrle and its last activity with an Open button.
// A card appears only once its thread is resolved and placed in a wyrle; a
// link to a thread that cannot be found leaves no trace. Resolutions run
// while the cards are shown and are kept per thread id across new content.
class ThreadLinkCards final : public QWidget
{
    Q_OBJECT

public:
    ThreadLinkCards(QString content, ThreadLinkCardsContext context, QWidget *parent = nullptr);
    ~ThreadLinkCards() override;

    void setContent(const QString &content);
    const QStringList &threadIds() const { return m_resolutions->threadIds(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void rebuild();

    ThreadLinkCardsContext m_context;
    ThreadLinkResolutions *m_resolutions;
    QVBoxLayout *m_column = nullptr;
};

} // namespace quorell
