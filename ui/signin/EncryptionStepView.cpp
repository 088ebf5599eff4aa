/*
 * Builds one scrolling page whose Continue button follows a bool that lives outside the widget and
 * is reached through the m_accepted binding. A toggle of the check box writes the binding, then
 * refreshAcceptance() reads it back and sets both the box and the button, so the binding's value
 * wins over what the box shows. The binding is read at the end of construction and after each
 * toggle. The privacy link opens a window-modal dialog around a page from the injected factory,
 * and m_privacySheet keeps a second one from opening meanwhile.
 */
#include "ui/signin/EncryptionStepView.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/AccessibleHeading.h"
#include "ui/design/Panel.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/design/Typography.h"
#include "ui/signin/FullWidthLabel.h"
#include "ui/signin/OnboardingColumn.h"
#include "ui/signin/OnboardingSymbol.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

constexpr int kEncryptionTileSide = 44;
// Shared by the lock tile and the acknowledgement's panel, so their corners stay alike.
constexpr qreal kEncryptionCornerRadius = 12;

// The lock on its rounded tile at the top of the step.
class EncryptionLockTile final : public QWidget
{
public:
    explicit EncryptionLockTile(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("encryptionLockTile"));
        setFixedSize(kEncryptionTileSide, kEncryptionTileSide);
        // Decoration only: the title right below says in words what the lock shows.
        hideFromAccessibility(*this);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The symbol follows the headline font while the tile stays fixed: with a font height of
        // 20 the lock has (44 - 20) / 2 = 12 pixels of tile on each side.
        const int side = QFontMetrics(appHeadline(this)).height();
        layout->addWidget(new OnboardingSymbol(QStringLiteral("lock.fill"), StoneColor::accent, side, this), 0,
            Qt::AlignCenter);
    }

protected:
    // The colour is looked up at each paint instead of being stored, so a repaint is enough to
    // pick up a changed one.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedShape(QRectF(rect()), kEncryptionCornerRadius),
            stoneColor(StoneColor::selection, *this));
    }
};

// The acknowledgement's text: clicking it toggles the box, as a checkbox's
// own label would; unlike one, it wraps.
class EncryptionAcceptanceLabel final : public QLabel
{
public:
    // Keeps a reference to the box, so the box must live as long as the label can get mouse
    // events; here both are children of the same row.
    EncryptionAcceptanceLabel(const QString &text, QCheckBox &box, QWidget *parent)
        : QLabel(parent)
        , m_box(box)
    {
        // Set before the text, so that the sentence is never taken for rich text.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setFont(appBody(this));
        setText(text);
        setCursor(Qt::PointingHandCursor);
        // The check box carries the same sentence as its accessible name; exposing the label too
        // would have it read twice.
        hideFromAccessibility(*this);
    }

protected:
    // Acts on release and only inside the label, so a press that is dragged off and let go
    // elsewhere changes nothing. It uses click() and not setChecked(), which gives the behaviour
    // of a real click: toggled is emitted, and a disabled box stays as it is.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_box.click();
        QLabel::mouseReleaseEvent(event);
    }

private:
    QCheckBox &m_box;
};

// Makes one bulleted line. Only the text has a stretch factor, so it gets the width the bullet
// leaves, and both are aligned to the top so that the bullet stays beside the first line when the
// fact wraps.
QWidget *encryptionFactRow(const QString &fact, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QLabel *bullet = timelineRowLabel(appBody(row), StoneColor::textTertiary, row);
    bullet->setText(QStringLiteral("•"));
    bullet->setWordWrap(false);
    // Keeps a screen reader from reading the bullet as an item of its own.
    hideFromAccessibility(*bullet);
    QLabel *text = timelineRowLabel(appBody(row), StoneColor::textTertiary, row);
    text->setText(fact);
    text->setObjectName(QStringLiteral("encryptionFact"));
    layout->addWidget(bullet, 0, Qt::AlignTop);
    layout->addWidget(text, 1, Qt::AlignTop);
    return row;
}

} // namespace

// The list is built on the first call and lives until the program ends, so the reference may be
// kept. The constructor makes one row for each entry in this order; adding a fact takes an entry
// here and nothing else.
const QStringList &EncryptionStepView::encryptionFacts()
{
    static const QStringList facts{
        QStringLiteral("Your messages and memories are encrypted in our database."),
        QStringLiteral("Your encryption key is made on this computer and kept in its desktop keyring (Secret "
                       "Service). To use the same account on another device, export the key with File \u2192 Export "
                       "Encryption Key\u2026 and import it there."),
        QStringLiteral(
            "Some things, such as thread titles, aren't encrypted. The Privacy Policy lists each one and why."),
        QStringLiteral("Our servers can and will decrypt your content while they work on a turn, an automation, a "
                       "memory search and similar tasks."),
    };
    return facts;
}

// onContinue isn't stored in a member but moves into the click handler at the end. It must not be
// empty, since calling an empty std::function throws.
EncryptionStepView::EncryptionStepView(Binding<bool> accepted, std::function<void()> onContinue,
    MakeLegalPage makeLegalPage, QWidget *parent)
    : QWidget(parent)
    , m_accepted(std::move(accepted))
    , m_makeLegalPage(std::move(makeLegalPage))
{
    setObjectName(QStringLiteral("EncryptionStepView"));

    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(24);

    rows->addWidget(new EncryptionLockTile(column), 0, Qt::AlignLeft);

    auto *title = new QLabel(column);
    title->setObjectName(QStringLiteral("encryptionTitle"));
    markAsAccessibleHeading(*title);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setFont(appTitle2Medium(this));
    title->setText(QStringLiteral("Your workspace is encrypted"));
    rows->addWidget(title);

    auto *facts = new QWidget(column);
    auto *factRows = new QVBoxLayout(facts);
    factRows->setContentsMargins(0, 0, 0, 0);
    factRows->setSpacing(12);
    for (const QString &fact : encryptionFacts())
        factRows->addWidget(encryptionFactRow(fact, facts));
    rows->addWidget(facts);

    // One string serves as the accessible name and the visible text, so the two can't drift apart.
    const QString acknowledgement = QStringLiteral(
        "I understand that if I lose my encryption key, Quorell doesn't offer a way to restore it or my data.");
    auto *box = new QWidget;
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(0, 0, 0, 0);
    boxRow->setSpacing(8);
    // The box has no text of its own because a QCheckBox doesn't wrap its label; the separate
    // label beside it does.
    m_acceptance = new QCheckBox(box);
    m_acceptance->setObjectName(QStringLiteral("encryptionAcceptance"));
    m_acceptance->setAccessibleName(acknowledgement);
    boxRow->addWidget(m_acceptance, 0, Qt::AlignTop);
    boxRow->addWidget(new EncryptionAcceptanceLabel(acknowledgement, *m_acceptance, box), 1, Qt::AlignTop);
    auto *panel = new Panel(box, 16, kEncryptionCornerRadius, column);
    panel->setObjectName(QStringLiteral("encryptionAcceptanceBox"));
    rows->addWidget(panel);

    PlainTextButtonLook linkLook;
    linkLook.ink = StoneColor::accent;
    auto *privacy = new PlainTextButton(QStringLiteral("Read the Privacy Policy"), linkLook, column);
    privacy->setObjectName(QStringLiteral("encryptionReadPrivacy"));
    privacy->setFont(appFootnote(this));
    rows->addWidget(privacy, 0, Qt::AlignLeft);

    // Takes up the spare height, which pushes Continue to the end of the column.
    rows->addStretch(1);

    m_continue = fullWidthLabel(QStringLiteral("Continue"), column);
    m_continue->setObjectName(QStringLiteral("encryptionContinue"));
    rows->addWidget(m_continue);

    auto *page = onboardingColumn(column, QMargins(24, 48, 24, 24));
    page->setObjectName(QStringLiteral("encryptionPage"));
    page->setAutoFillBackground(false);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("encryptionScroll"));
    // A stop of Tab that keys scroll, so it says what it holds.
    scroll->setAccessibleName(title->text());
    scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the viewport's width. With the horizontal bar switched off below, its texts
    // have to wrap to be readable in full.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(page);
    scroll->viewport()->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    connect(m_acceptance, &QCheckBox::toggled, this, &EncryptionStepView::acceptanceToggled);
    connect(privacy, &QAbstractButton::clicked, this, &EncryptionStepView::presentPrivacy);
    connect(m_continue, &QAbstractButton::clicked, this, [onContinue = std::move(onContinue)] { onContinue(); });
    // Comes last because it touches both the box and Continue. A binding that is already true
    // starts with a ticked box and Continue enabled.
    refreshAcceptance();
}

// Writes the binding only when the value differs, so its setter isn't run for nothing. Example:
// the binding is false and the user ticks the box, so set(true) is called; should get() still
// return false afterwards, the refresh unticks the box and Continue stays disabled.
void EncryptionStepView::acceptanceToggled(bool checked)
{
    if (checked != m_accepted.get())
        m_accepted.set(checked);
    refreshAcceptance();
}

void EncryptionStepView::refreshAcceptance()
{
    const bool accepted = m_accepted.get();
    if (m_acceptance->isChecked() != accepted) {
        // Without the blocker setChecked() would emit toggled and enter acceptanceToggled() again
        // from within the refresh. It lasts until the end of this block.
        const QSignalBlocker quiet(m_acceptance);
        m_acceptance->setChecked(accepted);
    }
    // Stands outside the condition: after a click the box already agrees with the binding, yet
    // Continue still has its old state.
    m_continue->setEnabled(accepted);
}

void EncryptionStepView::presentPrivacy()
{
    if (m_privacySheet)
        return;
    // The parent is the window and not this view, so the sheet is modal to the whole window and
    // can outlive the view.
    auto *sheet = new QDialog(window());
    sheet->setObjectName(QStringLiteral("PrivacyPolicySheet"));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ToolbarChrome(sheet));
    layout->addWidget(m_makeLegalPage(LegalPage::privacy, false, sheet), 1);
    sheet->resize(560, 640);
    m_privacySheet = sheet;
    // WA_DeleteOnClose deletes the dialog later, from the event loop, so the QPointer alone would
    // stay set for a moment after closing and a quick second click would be ignored. With this as
    // the context, Qt drops the handler if the view goes first.
    connect(sheet, &QDialog::finished, this, [this] { m_privacySheet = nullptr; });
    // Returns at once instead of running a nested event loop as exec() would; the end is reported
    // through finished.
    sheet->open();
}

bool EncryptionStepView::showPrivacy() const
{
    return m_privacySheet != nullptr;
}

QDialog *EncryptionStepView::privacySheet() const
{
    return m_privacySheet;
}

} // namespace quorell
