/*
 * Keeps one content widget in step with what the model says should show. The model's changed
 * signal and the constructor both lead to refresh, which compares the new state with the last one
 * drawn and, when they differ, replaces the widget with one from makeContent. Conversation and
 * card come from the caller's builders, while the progress and failure states are built here. The
 * showing relay tells the model when the host appears, and Try Again goes straight to the model,
 * so new content arrives through the next changed signal.
 */
#include "ui/proposals/SharedProposalThreadHost.h"

#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

SharedProposalThreadHost::SharedProposalThreadHost(SharedProposalThreadHostModel::Dependencies dependencies,
    Thread thread, Wyrle wyrle, Builders builders, QWidget *parent)
    : QWidget(parent)
    , m_model(new SharedProposalThreadHostModel(std::move(dependencies), std::move(thread), std::move(wyrle), this))
    , m_builders(std::move(builders))
    , m_layout(new QVBoxLayout(this))
    , m_showingRelay(*this, {.shown = [this] { m_model->shown(); }})
{
    setObjectName(QStringLiteral("SharedProposalThreadHost"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Connected before the first refresh, which is called by hand because the signal reports only
    // later changes.
    connect(m_model, &SharedProposalThreadHostModel::changed, this, &SharedProposalThreadHost::refresh);
    refresh();
}

void SharedProposalThreadHost::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), stoneColor(StoneColor::background, *this));
}

void SharedProposalThreadHost::refresh()
{
    using Kind = SharedProposalThreadHostModel::Shown::Kind;
    const SharedProposalThreadHostModel::Shown shown = m_model->shownContent();
    // An empty m_showing equals no state, so the first call goes on to build. After that, a
    // repeated signal for the same state keeps the widget and what the person has done in it.
    if (m_showing == shown)
        return;
    // One failure state for both sentences: only its words change.
    if (m_showing && m_showing->kind == Kind::failure && shown.kind == Kind::failure && m_failureMessage) {
        m_failureMessage->setText(shown.message);
        m_showing = shown;
        return;
    }
    if (m_content) {
        // Dropped at once from the layout; deleted once its own signals are done.
        m_content->hide();
        m_content->deleteLater();
    }
    // The label belongs to the content just dropped, so a later failure must not write to it.
    // makeFailure sets it again.
    m_failureMessage = nullptr;
    m_showing = shown;
    m_content = makeContent(shown);
    // With no widget the place stays empty, yet the state counts as shown, so the builder is asked
    // again only once the state differs.
    if (m_content) {
        m_layout->addWidget(m_content);
        m_content->show();
    }
}

QWidget *SharedProposalThreadHost::makeContent(const SharedProposalThreadHostModel::Shown &shown)
{
    using Kind = SharedProposalThreadHostModel::Shown::Kind;
    switch (shown.kind) {
    case Kind::conversation:
        // Calling an empty std::function throws, so a builder left out gives null instead.
        return m_builders.chat ? m_builders.chat(this) : nullptr;
    case Kind::progress:
        return makeProgress();
    case Kind::failure:
        return makeFailure(shown.message);
    case Kind::card:
        return m_builders.card ? m_builders.card(shown.proposalId, this) : nullptr;
    }
    return nullptr;
}

QWidget *SharedProposalThreadHost::makeProgress()
{
    auto *state = new QWidget(this);
    state->setObjectName(QStringLiteral("proposal-thread-opening"));
    auto *column = new QVBoxLayout(state);
    column->setSpacing(8);
    column->addStretch(1);
    auto *spinner = new SmallSpinner(state);
    spinner->setFixedSize(2 * SmallSpinner::side, 2 * SmallSpinner::side);
    inkForeground(*spinner, StoneColor::textSecondary);
    spinner->setAccessibleName(QStringLiteral("Opening thread…"));
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addWidget(screenLabel(QStringLiteral("Opening thread…"), appBody(this), StoneColor::textSecondary,
        Qt::AlignHCenter, state));
    column->addStretch(1);
    return state;
}

QWidget *SharedProposalThreadHost::makeFailure(const QString &message)
{
    auto *state = new QWidget(this);
    state->setObjectName(QStringLiteral("proposal-thread-failure"));
    auto *column = new QVBoxLayout(state);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addStretch(1);
    // Kept so that going from one failure sentence to another changes this text in place and
    // leaves the button alone.
    m_failureMessage = screenLabel(message, appBody(this), StoneColor::textTertiary, Qt::AlignHCenter, state);
    column->addWidget(m_failureMessage);
    auto *retry = new QPushButton(QStringLiteral("Try Again"), state);
    retry->setAccessibleName(QStringLiteral("Try opening this thread again"));
    connect(retry, &QPushButton::clicked, m_model, &SharedProposalThreadHostModel::retryLookup);
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return state;
}

} // namespace quorell
