/*
 * Shows either the wait for a workspace or its failure, in one centred column. All the widgets are
 * built once, and showState switches between the two looks from the model's state, at construction
 * and at each changed signal. Both buttons and setFailed go to the model and touch no widget, so
 * what they bring about is seen once the model reports it. The view paints its own background and
 * places the column itself.
 */
#include "ui/signin/SettingUpWorkspaceView.h"

#include "ui/design/PlainTextButton.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/shell/VisitWhenShown.h"
#include "ui/signin/AppIconTile.h"
#include "ui/signin/ScreenLabel.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

QString settingUpText(const char *text)
{
    return QCoreApplication::translate("SettingUpWorkspaceView", text);
}

} // namespace

// The failed flag goes into the model before any widget is filled, so the first showState already
// draws the right look.
SettingUpWorkspaceView::SettingUpWorkspaceView(SettingUpWorkspaceModel::Dependencies dependencies, bool failed,
    QWidget *parent)
    : QWidget(parent)
    , m_model(new SettingUpWorkspaceModel(std::move(dependencies), failed, this))
    , m_column(new QWidget(this))
{
    setObjectName(QStringLiteral("SettingUpWorkspaceView"));
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(24, 0, 24, 24);
    column->setSpacing(16);
    // This stretch and the one after the explanation centre the icon, title and state between
    // them; the buttons come after the second and stay at the bottom.
    column->addStretch();
    column->addWidget(new AppIconTile(m_column), 0, Qt::AlignHCenter);

    m_title = screenHeading(QString(), appTitle2Semibold(this), StoneColor::text, Qt::AlignHCenter, m_column);
    m_title->setObjectName(QStringLiteral("settingUpTitle"));
    column->addWidget(m_title);

    // The indicator names the wait to assistive technology.
    m_progress = new QWidget(m_column);
    m_progress->setObjectName(QStringLiteral("settingUpProgress"));
    m_progress->setAccessibleName(settingUpText("Setting up your workspace"));
    auto *progressLayout = new QHBoxLayout(m_progress);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    auto *spinner = new SmallSpinner(m_progress);
    // Half as large again. The multiplication has to come first in whole numbers: a side of 16
    // would give 24, but 3 / 2 on its own is 1.
    spinner->setFixedSize(SmallSpinner::side * 3 / 2, SmallSpinner::side * 3 / 2);
    inkForeground(*spinner, StoneColor::textSecondary);
    progressLayout->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addWidget(m_progress);

    m_explanation =
        screenLabel(settingUpText("Quorell couldn't finish setting it up. Check your connection and try again."),
            appBody(this), StoneColor::error, Qt::AlignHCenter, m_column);
    m_explanation->setObjectName(QStringLiteral("settingUpExplanation"));
    column->addWidget(m_explanation);
    column->addStretch();

    // One container for both buttons, so showState hides them together with the spacing between
    // them.
    m_buttons = new QWidget(m_column);
    auto *buttons = new QVBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(12);
    // The prominent button at the large size, as wide as the column.
    m_tryAgain = new PrimaryButton(settingUpText("Try Again"), 8, m_buttons);
    m_tryAgain->setObjectName(QStringLiteral("settingUpTryAgain"));
    m_tryAgain->setMinimumHeight(36);
    m_tryAgain->setFont(appBodyMedium(this));
    buttons->addWidget(m_tryAgain);
    auto *signOut = new PlainTextButton(settingUpText("Sign Out"), {.ink = StoneColor::accent}, m_buttons);
    signOut->setObjectName(QStringLiteral("settingUpSignOut"));
    signOut->setFont(appBody(this));
    buttons->addWidget(signOut, 0, Qt::AlignHCenter);
    column->addWidget(m_buttons);

    connect(m_tryAgain, &QPushButton::clicked, m_model, &SettingUpWorkspaceModel::tryAgain);
    connect(signOut, &QAbstractButton::clicked, m_model, &SettingUpWorkspaceModel::signOut);
    connect(m_model, &SettingUpWorkspaceModel::changed, this, &SettingUpWorkspaceView::showState);
    showState();
    // Registered last, when the widgets are filled and changed is connected, so a change that
    // appeared() causes reaches showState.
    visitWhenShown(*this, [model = m_model] { model->appeared(); });
}

void SettingUpWorkspaceView::setFailed(bool failed)
{
    m_model->setFailed(failed);
}

void SettingUpWorkspaceView::showState()
{
    // One flag drives the title and all three visibilities, so the spinner and the explanation are
    // never shown together.
    const bool notReady = m_model->isNotReady();
    m_title->setText(notReady ? settingUpText("Your workspace isn't ready")
                              : settingUpText("Setting up your workspace"));
    m_progress->setVisible(!notReady);
    m_explanation->setVisible(notReady);
    m_buttons->setVisible(notReady);
    // Asked separately from isNotReady, so the button can be on show and still disabled.
    m_tryAgain->setEnabled(m_model->canTryAgain());
}

void SettingUpWorkspaceView::paintEvent(QPaintEvent *)
{
    // The colour is looked up at each paint, so none is stored that could go stale when the
    // appearance changes.
    QPainter(this).fillRect(rect(), stoneColor(StoneColor::background, *this));
}

void SettingUpWorkspaceView::resizeEvent(QResizeEvent *)
{
    // The column is in no layout of this view, so its place is set here. A view narrower than the
    // maximum gives it the whole width at x 0; with a maximum of 400, a view 1000 wide would put
    // it at x 300.
    const int columnWidth = std::min(width(), maximumColumnWidth);
    m_column->setGeometry((width() - columnWidth) / 2, 0, columnWidth, height());
}

} // namespace quorell
