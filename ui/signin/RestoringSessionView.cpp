/*
 * Paints the window's background and, over it, a centred column that is visible only while the
 * model has a startWaits notice. Model state reaches the widgets through follow, which runs once
 * at construction and again at each changed signal. The button calls the model's tryAgain
 * directly, and the view reacts when the model reports a change.
 */
#include "ui/signin/RestoringSessionView.h"

#include "ui/design/PrimaryButton.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/SymbolMark.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/signin/SessionKeepingModel.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include <algorithm>

namespace quorell {

namespace {

constexpr int restoringColumnWidth = 440;

// A centred column gets its size hint, which leaves wrapped lines out: the
// label asks for the height its text needs at the column's width.
void fitWrappedLines(QLabel &label)
{
    // heightForWidth gives -1 where the height doesn't depend on the width; a minimum height can't
    // be negative, so that becomes 0.
    label.setMinimumHeight(std::max(0, label.heightForWidth(restoringColumnWidth)));
}

} // namespace

RestoringSessionView::RestoringSessionView(SessionKeepingModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_column(new QWidget(this))
{
    // The palette's background, so that it follows the appearance.
    setAutoFillBackground(true);
    m_column->setObjectName(QStringLiteral("restoringSessionNotice"));
    // The same width that fitWrappedLines measures with. With the layout's side margins at 0, a
    // label gets all 440 pixels; a margin here would make lines break earlier than measured.
    m_column->setFixedWidth(restoringColumnWidth);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new SymbolMark(QStringLiteral("lock.fill"), StoneColor::textTertiary, 40, m_column), 0,
        Qt::AlignHCenter);
    m_heading = screenHeading(QString(), appTitle2Semibold(this), StoneColor::text, Qt::AlignHCenter, m_column);
    m_heading->setObjectName(QStringLiteral("restoringSessionHeading"));
    column->addWidget(m_heading);
    m_message = screenLabel(QString(), appBody(this), StoneColor::textSecondary, Qt::AlignHCenter, m_column);
    m_message->setObjectName(QStringLiteral("restoringSessionMessage"));
    column->addWidget(m_message);
    QLabel *stillSignedIn = screenLabel(QCoreApplication::translate("RestoringSessionView",
                                            "You\u2019re still signed in. Quorell keeps your sign-in in your desktop "
                                            "keyring and opens your workspace once it can read it there."),
        appFootnote(this), StoneColor::textTertiary, Qt::AlignHCenter, m_column);
    // This text doesn't change, so it is measured once; follow measures the heading and the
    // message.
    fitWrappedLines(*stillSignedIn);
    column->addWidget(stillSignedIn);
    m_tryAgain = new PrimaryButton(QCoreApplication::translate("RestoringSessionView", "Try Again"), 8, m_column);
    m_tryAgain->setObjectName(QStringLiteral("restoringSessionTryAgain"));
    column->addWidget(m_tryAgain, 0, Qt::AlignHCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->addStretch();
    layout->addWidget(m_column, 0, Qt::AlignHCenter);
    layout->addStretch();

    connect(m_tryAgain, &QAbstractButton::clicked, &m_model, &SessionKeepingModel::tryAgain);
    connect(&m_model, &SessionKeepingModel::changed, this, &RestoringSessionView::follow);
    // Comes after the labels and the button exist, since it uses them all. It also picks up a
    // notice the model already had before the signal was connected.
    follow();
}

void RestoringSessionView::follow()
{
    const std::optional<SessionKeepingModel::Notice> notice = m_model.notice();
    // A notice of another kind counts as none here, and the column stays hidden.
    const bool waits = notice && notice->kind == SessionKeepingModel::Notice::Kind::startWaits;
    m_heading->setText(waits ? notice->heading : QString());
    m_message->setText(waits ? notice->message : QString());
    // Measured after setText, because the minimum height belongs to the present text: a longer
    // message needs more lines, and a shorter one must give the room back.
    fitWrappedLines(*m_heading);
    fitWrappedLines(*m_message);
    m_tryAgain->setEnabled(!m_model.isRetrying());
    // Hides the column and not the view, so the background still covers the window.
    m_column->setVisible(waits);
}

} // namespace quorell
