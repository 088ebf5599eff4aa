#include "ui/assets/AssetDetailActionBar.h"

#include "ui/assets/AssetSendToMenu.h"
#include "ui/design/ActionPhaseLabel.h"
#include "ui/design/MenuButtonAccessible.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/text/PlainMenuText.h"
#include "ui/design/MenuIndicator.h"
#include "viewmodels/assets/AssetDetailPaneModel.h"

#include <QtGui/QAction>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

constexpr qreal assetBarCornerRadius = 8;
constexpr int assetBarSymbolSide = 16;

// What a control takes in the bar: its ideal size, never below its minimum.
QSize assetBarControlSize(const QWidget &control)
{
    return control.sizeHint().expandedTo(control.minimumSize());
}

bool isAssetBarProminent(const AssetAction &action)
{
    return action.kind == AssetAction::Kind::propose || action.kind == AssetAction::Kind::approve;
}

} // namespace

AssetDetailActionBar::AssetDetailActionBar(AssetDetailPaneModel &pane, Form form, QWidget *parent)
    : QWidget(parent)
    , m_pane(pane)
    , m_form(form)
    , m_controls(new QWidget(this))
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, m_controls))
{
    setObjectName(QStringLiteral("asset-detail-action-bar"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    // The bar decides between its two arrangements itself: it may be given
    // less width than the controls take side by side.
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    m_sendTo = new AssetSendToMenu(
        {}, {}, [&pane](AssetSendDestination destination) { pane.perform(AssetAction::sendTo(destination)); },
        m_controls);
    m_sendTo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_sendTo->setMinimumHeight(StoneButton::minimumHeight);

    m_more = new QToolButton(m_controls);
    m_more->setObjectName(QStringLiteral("asset-detail-more"));
    // Named, not titled: the phase label inside shows the ellipsis.
    m_more->setAccessibleName(QStringLiteral("More"));
    m_more->setToolTip(QStringLiteral("More"));
    opensMenuOnPress(*m_more);
    hideMenuIndicator(*m_more);
    m_more->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *ellipsis = new QLabel;
    ellipsis->setPixmap(symbolIcon(u"ellipsis.circle", stoneColor(StoneColor::text, *this))
                            .pixmap(assetBarSymbolSide, assetBarSymbolSide));
    m_moreLabel = new ActionPhaseLabel(ellipsis);
    auto *inside = new QHBoxLayout(m_more);
    inside->setContentsMargins(8, 0, 8, 0);
    inside->addWidget(m_moreLabel, 0, Qt::AlignCenter);
    m_more->setMinimumSize(36, StoneButton::minimumHeight);
    auto *menu = new QMenu(m_more);
    // Filled when it opens, so it holds the actions of that moment.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillMore(*menu); });
    m_more->setMenu(menu);

    m_layout->addWidget(m_sendTo);
    m_layout->addWidget(m_more);
    m_layout->addStretch(1);

    connect(&m_pane, &AssetDetailPaneModel::changed, this, [this](AssetDetailPaneModel::Field field) {
        if (field == AssetDetailPaneModel::Field::inputs || field == AssetDetailPaneModel::Field::phases)
            refresh();
    });
    refresh();
}

QAbstractButton *AssetDetailActionBar::makeButton(const AssetAction &action, ActionPhaseLabel *&label)
{
    const bool prominent = m_form == Form::sectioned && isAssetBarProminent(action);
    QPushButton *button = prominent
        ? static_cast<QPushButton *>(new PrimaryButton(QString(), assetBarCornerRadius, m_controls))
        : new SecondaryButton(QString(), assetBarCornerRadius, m_controls);
    button->setObjectName(QStringLiteral("asset-detail-action-") + action.id());
    button->setAccessibleName(action.title());
    button->setAutoDefault(false);
    auto *title = new QLabel(action.title());
    title->setTextFormat(Qt::PlainText);
    title->setFont(prominent ? appBodyMedium(this) : appBody(this));
    label = new ActionPhaseLabel(title);
    auto *inside = new QHBoxLayout(button);
    inside->setContentsMargins(StoneButton::sidePadding, 0, StoneButton::sidePadding, 0);
    inside->addWidget(label, 0, Qt::AlignCenter);
    button->setMinimumWidth(label->sizeHint().width() + 2 * StoneButton::sidePadding);
    // The form keeps each button at its ideal size; the brief page lets them share the row.
    button->setSizePolicy(m_form == Form::sectioned ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(button, &QAbstractButton::clicked, this, [this, action] {
        // A button kept enabled while it works, or kept while it leaves,
        // takes no second press.
        const bool listed = std::any_of(m_buttons.cbegin(), m_buttons.cend(),
            [&action](const ActionControl &control) { return control.action == action; });
        if (listed && m_pane.phase(action) == ActionPhase::idle)
            m_pane.perform(action);
    });
    return button;
}

void AssetDetailActionBar::rebuildButtons(const QList<AssetAction> &actions)
{
    // Kept by action: a button that stays listed stays the same widget, so
    // the one a person just pressed keeps showing its outcome where it was.
    QList<ActionControl> kept;
    for (const AssetAction &action : actions) {
        const auto found = std::find_if(m_buttons.begin(), m_buttons.end(),
            [&action](const ActionControl &control) { return control.action == action; });
        if (found != m_buttons.end()) {
            kept.append(*found);
            m_buttons.erase(found);
        } else if (m_lingering && m_lingering->action == action) {
            m_lingering->button->removeEventFilter(this);
            kept.append(*std::exchange(m_lingering, std::nullopt));
        } else {
            ActionPhaseLabel *label = nullptr;
            QAbstractButton *button = makeButton(action, label);
            kept.append({action, button, label});
        }
    }
    QList<QAbstractButton *> leaving;
    std::optional<int> focusedPlace;
    for (const ActionControl &gone : std::as_const(m_buttons)) {
        const int place = m_layout->indexOf(gone.button);
        m_layout->removeWidget(gone.button);
        if (!m_lingering && gone.button->underMouse()) {
            keepLingering(gone, place);
            continue;
        }
        if (gone.button->hasFocus())
            focusedPlace = place;
        leaving.append(gone.button);
    }
    m_buttons = std::move(kept);
    for (int index = 0; index < int(m_buttons.size()); ++index) {
        QAbstractButton *button = m_buttons[index].button;
        m_layout->removeWidget(button);
        m_layout->insertWidget(index, button, 0, m_isStacked ? Qt::AlignLeft : Qt::AlignVCenter);
        button->show();
    }
    if (m_lingering) {
        QAbstractButton *button = m_lingering->button;
        const int place = std::clamp(m_lingeringPlace, 0, int(m_buttons.size()));
        m_layout->removeWidget(button);
        m_layout->insertWidget(place, button, 0, m_isStacked ? Qt::AlignLeft : Qt::AlignVCenter);
    }
    // Handed on before the leaving ones hide, which would send it onwards.
    if (focusedPlace)
        handFocusOn(*focusedPlace);
    for (QAbstractButton *gone : std::as_const(leaving)) {
        gone->hide();
        gone->deleteLater();
    }
}

// The control now at a leaving button's place takes its keyboard, so that
// the focus stays where the person was instead of running on, the page
// scrolling after it.
void AssetDetailActionBar::handFocusOn(int place)
{
    for (int index = std::max(place, 0); index < m_layout->count(); ++index) {
        QWidget *next = m_layout->itemAt(index)->widget();
        if (next && !next->isHidden() && next->isEnabled() && next->focusPolicy() != Qt::NoFocus) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void AssetDetailActionBar::keepLingering(const ActionControl &gone, int place)
{
    m_lingering = gone;
    m_lingeringPlace = place;
    // Greyed unless it holds the keyboard, which it keeps until it goes.
    gone.button->setEnabled(gone.button->hasFocus());
    gone.label->setPhase(ActionPhase::idle);
    gone.button->installEventFilter(this);
}

void AssetDetailActionBar::dropLingering()
{
    if (!m_lingering)
        return;
    QAbstractButton *button = std::exchange(m_lingering, std::nullopt)->button;
    button->removeEventFilter(this);
    const int place = m_layout->indexOf(button);
    m_layout->removeWidget(button);
    if (button->hasFocus())
        handFocusOn(place);
    button->hide();
    button->deleteLater();
    setVisible(!shownControls().isEmpty());
    arrange();
    placeControls();
    updateGeometry();
}

bool AssetDetailActionBar::eventFilter(QObject *watched, QEvent *event)
{
    if (m_lingering && watched == m_lingering->button && event->type() == QEvent::Leave)
        dropLingering();
    return QWidget::eventFilter(watched, event);
}

void AssetDetailActionBar::refresh()
{
    const QList<QWidget *> shownBefore = shownControls();
    const QList<AssetAction> actions = m_pane.buttonActions();
    const bool sameButtons = std::equal(actions.begin(), actions.end(), m_buttons.begin(), m_buttons.end(),
        [](const AssetAction &action, const ActionControl &control) { return action == control.action; });
    if (!sameButtons)
        rebuildButtons(actions);
    for (const ActionControl &control : std::as_const(m_buttons)) {
        const ActionPhase phase = m_pane.phase(control.action);
        control.label->setPhase(phase);
        // The pressed button keeps the keyboard while it works: greyed, it
        // would send the focus, and the page with it, to the next control.
        const bool keepsFocus = phase != ActionPhase::idle && control.button->hasFocus();
        control.button->setEnabled(keepsFocus || !m_pane.isButtonDisabled(control.action));
    }

    const AssetDetailInputs &inputs = m_pane.inputs();
    m_sendTo->setDestinations(AssetAction::sendDestinations(inputs.primaryActions), inputs.unavailableApps);
    m_sendTo->setVisible(m_pane.showsSendTo());
    m_sendTo->setEnabled(!inputs.isBusy);

    m_more->setVisible(m_pane.showsMore());
    m_moreLabel->setPhase(m_pane.overflowPhase());
    m_more->setEnabled(!m_pane.isMoreDisabled());

    setVisible(!shownControls().isEmpty());
    arrange();
    placeControls();
    // Other controls take another height for the same width.
    if (!sameButtons || shownControls() != shownBefore)
        updateGeometry();
}

void AssetDetailActionBar::fillMore(QMenu &menu)
{
    menu.clear();
    const QColor ink = stoneColor(StoneColor::text, *this);
    for (const AssetAction &action : m_pane.inputs().overflowActions) {
        QAction *item = menu.addAction(symbolIcon(action.systemImage(), ink), plainMenuText(action.title()));
        item->setObjectName(QStringLiteral("asset-detail-more-") + action.id());
        if (action.kind == AssetAction::Kind::deleteProposal)
            item->setProperty("destructive", true);
        connect(item, &QAction::triggered, this, [this, action] { m_pane.perform(action); });
    }
}

QList<QWidget *> AssetDetailActionBar::shownControls() const
{
    QList<QWidget *> shown;
    for (const ActionControl &control : m_buttons)
        shown.append(control.button);
    if (m_lingering)
        shown.append(m_lingering->button);
    if (m_pane.showsSendTo())
        shown.append(m_sendTo);
    if (m_pane.showsMore())
        shown.append(m_more);
    return shown;
}

int AssetDetailActionBar::sideBySideWidth() const
{
    const QList<QWidget *> controls = shownControls();
    int width = spacing * std::max<int>(0, static_cast<int>(controls.size()) - 1);
    for (QWidget *control : controls)
        width += assetBarControlSize(*control).width();
    return width;
}

bool AssetDetailActionBar::stacksAt(int width) const
{
    return m_form == Form::sectioned && sideBySideWidth() > width;
}

bool AssetDetailActionBar::hasHeightForWidth() const
{
    return m_form == Form::sectioned;
}

int AssetDetailActionBar::heightForWidth(int width) const
{
    const QList<QWidget *> controls = shownControls();
    const bool stacked = stacksAt(width);
    int height = 0;
    for (QWidget *control : controls) {
        const int controlHeight = assetBarControlSize(*control).height();
        height = stacked ? height + controlHeight : std::max(height, controlHeight);
    }
    if (stacked)
        height += spacing * std::max<int>(0, static_cast<int>(controls.size()) - 1);
    return height;
}

void AssetDetailActionBar::arrange()
{
    const bool stacked = stacksAt(width());
    const QBoxLayout::Direction direction = stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (stacked == m_isStacked && m_layout->direction() == direction)
        return;
    m_isStacked = stacked;
    m_layout->setDirection(direction);
    for (QWidget *control : shownControls())
        m_layout->setAlignment(control, stacked ? Qt::AlignLeft : Qt::AlignVCenter);
    updateGeometry();
}

QSize AssetDetailActionBar::sizeHint() const
{
    return m_layout->sizeHint();
}

QSize AssetDetailActionBar::minimumSizeHint() const
{
    // Stacked, the bar needs only its widest control.
    int widest = 0;
    for (QWidget *control : shownControls())
        widest = std::max(widest, control->minimumSizeHint().width());
    return {widest, m_layout->minimumSize().height()};
}

void AssetDetailActionBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        arrange();
    placeControls();
}

// Until the form gives the bar the height a new arrangement takes, the
// controls stand where they will stay, the last ones cut off by the bar's
// edge for a moment, rather than squeezed into the old height, where each
// would pass under the pointer on its way.
void AssetDetailActionBar::placeControls()
{
    const int needed = hasHeightForWidth() ? heightForWidth(width()) : 0;
    m_controls->setGeometry(0, 0, width(), std::max(height(), needed));
}

} // namespace quorell
