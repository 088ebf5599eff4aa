/*
 * Shows the outcome of a connection check as one of three looks: busy, ready or failed. Coming on
 * screen and leaving it are relayed to the model as appeared() and disappeared(), and the model's
 * changed signal brings its state back to render(), which alone decides what is visible and what
 * it says. Try Again goes to the model, while Start and Choose Another Provider go straight to the
 * callbacks given to the constructor. All widgets are built once and then only shown, hidden and
 * refilled.
 */
#include "ui/design/StoneRoles.h"
#include "ui/signin/FirstConnectionReadyView.h"

#include "ui/design/PlainTextButton.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/Typography.h"
#include "ui/signin/FullWidthLabel.h"
#include "ui/signin/OnboardingColumn.h"
#include "ui/signin/OnboardingSymbol.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

using FirstConnectionKind = FirstConnectionReadyModel::State::Kind;

constexpr int kFirstConnectionIconSide = 52;

// Makes a centred label without text; render() fills it in once there is a result.
QLabel *firstConnectionText(const QString &objectName, const QFont &font, StoneColor ink, QWidget *parent)
{
    QLabel *label = timelineRowLabel(font, ink, parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

} // namespace

// The model has to exist before the relay, whose callbacks use it; the order of the members in the
// class guarantees that, so keep the relay after m_model. Both callbacks must be non-empty, since
// they are called without a test.
FirstConnectionReadyView::FirstConnectionReadyView(FirstConnectionReadyModel::Dependencies dependencies,
    std::optional<QString> accountId, std::function<void()> onStart, std::function<void()> onChooseAnother,
    QWidget *parent)
    : QWidget(parent)
    , m_model(new FirstConnectionReadyModel(dependencies, std::move(accountId), this))
    , m_showingRelay(*this, {.shown = [this] { m_model->appeared(); }, .hidden = [this] { m_model->disappeared(); }},
          ShowingRelay::WindowTurns::pass)
{
    setObjectName(QStringLiteral("FirstConnectionReadyView"));

    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(16);

    m_progress = new SmallSpinner(column);
    m_progress->setObjectName(QStringLiteral("firstConnectionProgress"));
    // The title and the message are hidden while checking, so this name is what tells a screen
    // reader what is going on.
    m_progress->setAccessibleName(QStringLiteral("Checking the connection"));
    // render() sets the symbol and its colour whenever it makes the icon visible.
    m_icon = new OnboardingSymbol(QString(), StoneColor::accent, kFirstConnectionIconSide, column);
    m_icon->setObjectName(QStringLiteral("firstConnectionIcon"));
    m_title =
        firstConnectionText(QStringLiteral("firstConnectionTitle"), appTitle2Semibold(this), StoneColor::text, column);
    m_message =
        firstConnectionText(QStringLiteral("firstConnectionMessage"), appBody(this), StoneColor::textTertiary, column);

    m_start = fullWidthLabel(QStringLiteral("Start"), column);
    m_start->setObjectName(QStringLiteral("firstConnectionStart"));
    m_tryAgain = fullWidthLabel(QStringLiteral("Try Again"), column);
    m_tryAgain->setObjectName(QStringLiteral("firstConnectionTryAgain"));
    PlainTextButtonLook chooseLook;
    chooseLook.ink = StoneColor::accent;
    m_chooseAnother = new PlainTextButton(QStringLiteral("Choose Another Provider"), chooseLook, column);
    m_chooseAnother->setObjectName(QStringLiteral("firstConnectionChooseAnother"));
    m_chooseAnother->setFont(appBody(this));

    // A hidden widget takes no room in a layout, so Start and Try Again can share the same place:
    // at most one of them is visible at a time.
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(m_start);
    buttons->addWidget(m_tryAgain);
    buttons->addWidget(m_chooseAnother, 0, Qt::AlignHCenter);

    // This stretch and the one after the message share the spare height equally, which centres the
    // result between the top edge and the buttons.
    rows->addStretch(1);
    rows->addWidget(m_progress, 0, Qt::AlignHCenter);
    rows->addWidget(m_icon, 0, Qt::AlignHCenter);
    rows->addWidget(m_title);
    rows->addWidget(m_message);
    rows->addStretch(1);
    rows->addLayout(buttons);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(onboardingColumn(column, QMargins(24, 0, 24, 24)));

    connect(m_start, &QAbstractButton::clicked, this, [onStart = std::move(onStart)] { onStart(); });
    // No result is handled here: whatever the retry leads to arrives through changed.
    connect(m_tryAgain, &QAbstractButton::clicked, m_model, &FirstConnectionReadyModel::retry);
    connect(m_chooseAnother, &QAbstractButton::clicked, this,
        [onChooseAnother = std::move(onChooseAnother)] { onChooseAnother(); });
    connect(m_model, &FirstConnectionReadyModel::changed, this, [this] { render(m_model->state()); });
    // Puts the widgets in line with the model's starting state, before any changed signal has
    // come.
    render(m_model->state());
}

// Sets the visibility of each widget on every call, so it doesn't depend on the state shown
// before. Checking shows the spinner alone; ready shows icon, texts and Start; any other kind
// shows icon, texts, Try Again and Choose Another Provider. A kind added later would therefore
// count as a failure until it is handled here.
void FirstConnectionReadyView::render(const FirstConnectionReadyModel::State &state)
{
    const bool checking = state.kind == FirstConnectionKind::checking;
    const bool ready = state.kind == FirstConnectionKind::ready;
    m_progress->setVisible(checking);
    m_icon->setVisible(!checking);
    m_title->setVisible(!checking);
    m_message->setVisible(!checking);
    m_start->setVisible(ready);
    m_tryAgain->setVisible(!checking && !ready);
    m_chooseAnother->setVisible(!checking && !ready);
    // The texts are hidden now, so they may keep the values of the last check; the next result
    // overwrites them before they are seen.
    if (checking)
        return;

    const StoneColor tone = ready ? StoneColor::accent : StoneColor::error;
    m_icon->setSymbol(ready ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.triangle.fill"),
        tone);
    // Ready names the provider and, below, the model: "Local" and "small" give "Local is
    // connected" and "Ombry will answer with small."
    m_title->setText(ready ? state.provider + QStringLiteral(" is connected")
                           : QStringLiteral("Ombry can't answer yet"));
    if (ready) {
        m_message->setText(QStringLiteral("Ombry will answer with ") + state.model
            + QStringLiteral(". You can change the model in Ombry's settings."));
    } else if (state.kind == FirstConnectionKind::notReady) {
        m_message->setText(QStringLiteral("Ombry has no AI model to answer with yet."));
    } else {
        m_message->setText(
            QStringLiteral("Quorell couldn't check Ombry's connection. Check your connection and try again."));
    }
    // The label is reused, so its colour is set for both outcomes. Otherwise a retry that succeeds
    // would show its message in the error colour of the failed check.
    inkWithStone(*m_message, ready ? StoneColor::textTertiary : StoneColor::error);
}

} // namespace quorell
