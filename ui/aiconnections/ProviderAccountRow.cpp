/*
 * Turns a ProviderAccountRowState into widgets and passes clicks, menu choices and keys on to the
 * callbacks in ProviderAccountRowActions. The constructor builds the widgets and connections once;
 * setState() then replaces the state and runs refresh(), which rewrites texts, colours and logo
 * and ends in refreshTest(). A failed test is reported by reportShownFailure(), reached from
 * refreshTest() and from showEvent(), so a failure that arrives while the row is hidden is
 * reported when the row appears.
 */
#include "ui/aiconnections/ProviderAccountRow.h"

#include "ui/design/PlainToolTip.h"
#include "ui/design/ProviderLogoBadge.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "viewmodels/aiconnections/ProviderAccountRowText.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

using TestPhase = ProviderAccountTestActionState::Phase;

QLabel *rowLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Members are initialised in the order the header declares them. m_edit must come before the
// labels and the status, which are its children, and m_status reads m_state because the parameter
// has been moved from by then.
ProviderAccountRow::ProviderAccountRow(ProviderAccountRowState state, ProviderAccountRowActions actions,
    const ProviderAccountStatusServices &statusServices, QWidget *parent)
    : QWidget(parent)
    , m_state(std::move(state))
    , m_actions(std::move(actions))
    , m_edit(new QPushButton(this))
    , m_name(rowLabel(QStringLiteral("ProviderAccountName"), m_edit))
    , m_subtitle(rowLabel(QStringLiteral("ProviderAccountSubtitle"), m_edit))
    , m_needsKey(rowLabel(QStringLiteral("ProviderAccountNeedsKey"), m_edit))
    , m_usedIn(rowLabel(QStringLiteral("ProviderAccountUsedIn"), m_edit))
    , m_status(new ProviderAccountStatus(m_state.account, true, m_state.finishedTests, statusServices, m_edit))
    , m_test(new QPushButton(tr("Test"), this))
    , m_testing(new SmallSpinner(m_test))
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("ProviderAccountRow"));
    m_edit->setObjectName(QStringLiteral("ProviderAccountEdit"));
    m_edit->setFlat(true);
    m_edit->setAccessibleDescription(tr("Edit"));
    m_edit->setCursor(Qt::PointingHandCursor);
    m_edit->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; padding: 0; }"));
    connect(m_edit, &QPushButton::clicked, this, [this] { m_actions.onEdit(); });

    auto *label = new QHBoxLayout(m_edit);
    // A button's own size ignores what is laid out on it.
    label->setSizeConstraint(QLayout::SetMinimumSize);
    label->setContentsMargins(0, 4, 0, 4);
    label->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_name);
    m_subtitle->setFont(appFootnote(this));
    texts->addWidget(m_subtitle);
    m_needsKey->setText(tr("Enter this key again to use it."));
    m_needsKey->setFont(appFootnote(this));
    m_needsKey->setWordWrap(true);
    texts->addWidget(m_needsKey);
    label->addLayout(texts, 1);
    m_usedIn->setWordWrap(true);
    m_usedIn->setFixedWidth(usedInWidth);
    // An empty column keeps its room but is no text to read.
    QSizePolicy keepsRoom = m_usedIn->sizePolicy();
    keepsRoom.setRetainSizeWhenHidden(true);
    m_usedIn->setSizePolicy(keepsRoom);
    // Caps the wrapped text at two lines: with a line spacing of 16 the label is at most 32 high.
    m_usedIn->setMaximumHeight(2 * m_usedIn->fontMetrics().lineSpacing());
    label->addWidget(m_usedIn);
    label->addWidget(m_status);

    m_test->setObjectName(QStringLiteral("ProviderAccountTest"));
    // Measured while the button still says "Test": refreshTest() takes the text away during a test
    // and for its result, and without this minimum the button would shrink and shift the columns.
    m_test->setMinimumWidth(m_test->sizeHint().width());
    m_testing->setFixedSize(SmallSpinner::side, SmallSpinner::side);
    auto *overlay = new QHBoxLayout(m_test);
    overlay->setContentsMargins(0, 0, 0, 0);
    overlay->addWidget(m_testing, 0, Qt::AlignCenter);
    connect(m_test, &QPushButton::clicked, this, [this] { m_actions.onTest(); });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(m_edit, 1);
    row->addWidget(m_test, 0, Qt::AlignVCenter);

    QAction *edit = m_menu->addAction(tr("Edit…"));
    connect(edit, &QAction::triggered, this, [this] { m_actions.onEdit(); });
    QAction *remove = m_menu->addAction(tr("Delete…"));
    connect(remove, &QAction::triggered, this, [this] { m_actions.onDelete(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { m_menu->popup(mapToGlobal(at)); });
    // Leaves the request to the parent, so a right click on the button also reaches the row's own
    // signal and opens the same menu.
    m_edit->setContextMenuPolicy(Qt::NoContextMenu);
    auto *deleteKey = new QAction(tr("Delete"), this);
    deleteKey->setShortcuts({QKeySequence::Delete, QKeySequence(Qt::Key_Backspace)});
    // Works while the row or a widget inside it has the focus, so with several rows in a list the
    // key acts on the focused one.
    deleteKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(deleteKey, &QAction::triggered, this, [this] { m_actions.onDelete(); });
    addAction(deleteKey);

    refresh();
}

// The new state has to be stored first, as both calls after it read m_state. m_reportedFailure is
// kept, so a state that repeats the same failed attempt reports nothing new.
void ProviderAccountRow::setState(ProviderAccountRowState state)
{
    m_state = std::move(state);
    m_status->setAccount(m_state.account, m_state.finishedTests);
    refresh();
}

void ProviderAccountRow::refresh()
{
    const ProviderAccount &account = m_state.account;
    const QString asset = ProviderLogoBadge::assetName(account.provider);
    // The property remembers which asset the badge was made for, so the badge is replaced only
    // when that name changes. Deleting the old badge also takes it out of the layout, and index 0
    // puts the new one ahead of the texts.
    if (!m_logo || m_logo->property("asset").toString() != asset) {
        delete m_logo;
        m_logo = new ProviderLogoBadge(asset, 28, m_edit);
        m_logo->setProperty("asset", asset);
        static_cast<QHBoxLayout *>(m_edit->layout())->insertWidget(0, m_logo);
    }
    m_name->setText(account.displayName);
    m_subtitle->setText(ProviderAccountRowText::subtitle(account));
    inkWithStone(*m_subtitle, StoneColor::textSecondary);
    m_needsKey->setVisible(account.needsKey.value_or(false));
    inkWithStone(*m_needsKey, StoneColor::error);
    // An unset column and an empty one look the same: no text, label hidden, width kept.
    m_usedIn->setText(m_state.usedInColumn.value_or(QString()));
    m_usedIn->setVisible(!m_usedIn->text().isEmpty());
    inkWithStone(*m_usedIn, StoneColor::textSecondary);
    m_edit->setAccessibleName(account.displayName);
    // Every row has a Test button: each says which connection it tests.
    m_test->setAccessibleName(tr("Test %1").arg(account.displayName));
    refreshTest();
}

void ProviderAccountRow::refreshTest()
{
    const ProviderAccountTestActionState &test = m_state.testActionState;
    m_testing->setVisible(test.phase == TestPhase::testing);
    switch (test.phase) {
    case TestPhase::idle:
        m_test->setText(tr("Test"));
        m_test->setIcon({});
        m_test->setAccessibleDescription({});
        m_test->setToolTip(tr("Test the connection"));
        break;
    case TestPhase::testing:
        m_test->setText({});
        m_test->setIcon({});
        m_test->setAccessibleDescription(tr("Testing"));
        m_test->setToolTip(tr("Test the connection"));
        break;
    case TestPhase::success:
    case TestPhase::failure: {
        const bool passed = test.phase == TestPhase::success;
        m_test->setText({});
        m_test->setIcon(symbolIcon(passed ? u"checkmark" : u"xmark",
            stoneColor(passed ? StoneColor::textTertiary : StoneColor::error, *this)));
        m_test->setAccessibleDescription(test.message);
        m_test->setToolTip(plainToolTip(test.message));
        break;
    }
    }
    m_test->setProperty("phase", int(test.phase));
    if (test.phase == TestPhase::failure)
        reportShownFailure();
}

// Does nothing without an attempt, for an attempt already reported, or while the row is hidden.
// With attempt "a" on screen, a second state with "a" stops at the comparison, while "b" is
// reported anew. A hidden row leaves m_reportedFailure alone, so showEvent() can still report it.
void ProviderAccountRow::reportShownFailure()
{
    const std::optional<QString> &attempt = m_state.testFailureAttemptID;
    if (!attempt || attempt == m_reportedFailure || !isVisible())
        return;
    m_reportedFailure = attempt;
    // Waits for the event loop, so a callback that sets a new state does not run in the middle of
    // refresh() or a show event. With the row as context, the call is dropped if the row is
    // deleted first.
    QTimer::singleShot(0, this, [this] { m_actions.onTestFailureShown(); });
}

void ProviderAccountRow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_state.testActionState.phase == TestPhase::failure)
        reportShownFailure();
}

// The result icon is made with a colour looked up at that moment, so a new palette needs the whole
// refresh. A failure already reported stays reported.
void ProviderAccountRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

} // namespace quorell
