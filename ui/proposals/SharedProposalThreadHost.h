#pragma once

#include "ui/design/ShowingRelay.h"
#include "viewmodels/proposals/SharedProposalThreadHostModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace quorell {

// Every thread's place on screen: the thread's conversation, or, for a
// thread of a shared wyrle that belongs to a proposal, that proposal's card
// in its place, with the progress state while it is not known yet and a
// failure state with "Try Again". Each thread gets a host of its own. What
// it shows is built when it is to show and dropped when something else
// does. Its model is its child.
class SharedProposalThreadHost final : public QWidget
{
    Q_OBJECT

public:
    struct Builders
    {
        // The thread's conversation; null leaves the place empty.
        std::function<QWidget *(QWidget *parent)> chat;
        // The card of a proposal, given only its id.
        std::function<QWidget *(const QString &proposalId, QWidget *parent)> card;
    };

    SharedProposalThreadHost(SharedProposalThreadHostModel::Dependencies dependencies, Thread thread, Wyrle wyrle,
        Builders builders, QWidget *parent = nullptr);

    SharedProposalThreadHostModel &model() const { return *m_model; }
    // What shows now; null when a builder gave nothing.
    QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    QWidget *makeContent(const SharedProposalThreadHostModel::Shown &shown);
    QWidget *makeProgress();
    QWidget *makeFailure(const QString &message);

    SharedProposalThreadHostModel *m_model;
    Builders m_builders;
    QVBoxLayout *m_layout;
    std::optional<SharedProposalThreadHostModel::Shown> m_showing;
    QPointer<QWidget> m_content;
    QLabel *m_failureMessage = nullptr;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
