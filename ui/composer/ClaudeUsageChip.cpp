/*
 * Draws a button from a pie and a one-line text, and answers a click with a popup of the readings
 * or with the owner's callback. setInputs() stores the inputs, pushes them into both child widgets
 * and refreshes or closes an open popover; hint() and the accessible interface read the same
 * stored inputs back. The popup is a child window held through a QPointer, so the open state
 * follows the window's lifetime. The slot function at the end builds a chip for the composer when
 * the usage yields one.
 */
#include "ui/composer/ClaudeUsageChip.h"

#include "ui/composer/ClaudePie.h"
#include "ui/composer/ClaudeUsagePopover.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/FocusRing.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/OneLineText.h"

#include <QtGui/QAccessible>
#include <QtGui/QPainter>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QHBoxLayout>

namespace quorell {

namespace {

constexpr int claudeUsageChipSpacing = 5;

// Reads the chip's reading as its accessibility value and the hint as its
// description.
class ClaudeUsageChipAccessible final : public QAccessibleWidget
{
public:
    explicit ClaudeUsageChipAccessible(ClaudeUsageChip *chip)
        : QAccessibleWidget(chip, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        // The cast holds because the constructor accepts nothing but a ClaudeUsageChip.
        const auto *chip = static_cast<const ClaudeUsageChip *>(widget());
        switch (kind) {
        case QAccessible::Name:
            return QStringLiteral("Claude usage");
        case QAccessible::Value:
            return chip->inputs().chip.accessibilityValue;
        case QAccessible::Description:
            return chip->hint();
        default:
            return QAccessibleWidget::text(kind);
        }
    }
};

QAccessibleInterface *claudeUsageChipAccessible(const QString &className, QObject *object)
{
    // The name comes from the meta object and so includes the namespace; moving or renaming the
    // class without changing this string would silently bring back Qt's default interface. Null
    // tells Qt that this factory has no answer.
    if (className == QLatin1String("quorell::ClaudeUsageChip"))
        return new ClaudeUsageChipAccessible(static_cast<ClaudeUsageChip *>(object));
    return nullptr;
}

} // namespace

ClaudeUsageChip::ClaudeUsageChip(Inputs inputs, QWidget *parent)
    : QAbstractButton(parent)
    , m_pie(new ClaudePie(this))
    , m_text(new OneLineText(this))
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(claudeUsageChipAccessible), true);
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("composer-claude-usage"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pie->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text->setObjectName(QStringLiteral("claudeUsageChipText"));
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The chip itself reports the reading as its value, so the text would otherwise be read a
    // second time.
    hideFromAccessibility(*m_text);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(claudeUsageChipSpacing);
    row->addWidget(m_pie, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    // The choice is made at click time, so inputs set later can switch between sheet and popover
    // without a new connection.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_inputs.openSheet)
            m_inputs.openSheet();
        else
            open();
    });
    followColorScheme(*this, [this](ColorScheme) { applyColours(); });
    setInputs(std::move(inputs));
}

ClaudeUsageChip::~ClaudeUsageChip() = default;

void ClaudeUsageChip::setInputs(Inputs inputs)
{
    m_inputs = std::move(inputs);
    m_pie->setFraction(m_inputs.chip.fraction);
    // Starts from the owner's font on each call, so the heavier weight goes away once the reading
    // is no longer hot.
    QFont font = m_inputs.font;
    if (m_inputs.chip.isHot)
        font.setWeight(QFont::DemiBold);
    m_text->setFont(font);
    m_text->setText(m_inputs.openSheet ? m_inputs.chip.shortText : m_inputs.chip.text);
    // Has to precede applyColours(), which copies the text's colour to the pie.
    m_text->setColor(m_inputs.chip.isHot ? StoneColor::error : StoneColor::textSecondary);
    applyColours();
    setMinimumHeight(m_inputs.height);
    updateGeometry();
    // Inputs can change while the popover is open. With a sheet callback the popover no longer
    // belongs to the click and closes; otherwise its content takes the new usage in place.
    if (m_popover) {
        if (m_inputs.openSheet)
            m_popover->close();
        else if (auto *popover = m_popover->findChild<ClaudeUsagePopover *>())
            popover->setUsage(m_inputs.usage);
    }
}

QString ClaudeUsageChip::hint() const
{
    return m_inputs.openSheet ? QStringLiteral("Opens this thread’s Claude settings and usage")
                              : QStringLiteral("Shows what Claude reported");
}

void ClaudeUsageChip::applyColours()
{
    setStoneRole(*m_pie, QPalette::WindowText, m_text->color());
}

// The plain button style: nothing behind the pie and the text.
void ClaudeUsageChip::paintEvent(QPaintEvent *)
{
    if (!showsKeyboardFocus(*this))
        return;
    QPainter painter(this);
    paintFocusRing(painter, QRectF(rect()), 6, *this);
}

// A popup window above the chip; a click outside closes it, which turns
// the open state off.
void ClaudeUsageChip::open()
{
    // One popup at a time: the pointer turns null when WA_DeleteOnClose has deleted the window,
    // and then a click can open a new one.
    if (m_popover)
        return;
    auto *window = new QWidget(this, Qt::Popup);
    window->setObjectName(QStringLiteral("claudeUsagePopoverWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QHBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ClaudeUsagePopover(m_inputs.usage, window));
    // The move below needs the final size. The popover is 300 wide, so over a chip 80 wide the
    // window starts 110 to the left of the chip's left edge (40 - 150), with its bottom at the
    // chip's top.
    window->adjustSize();
    const QPoint top = mapToGlobal(QPoint(width() / 2, 0));
    window->move(top.x() - window->width() / 2, top.y() - window->height());
    m_popover = window;
    window->show();
}

namespace ClaudeUsageChipSlot {

QWidget *composerChip(const ClaudeUsage &usage, QWidget *parent)
{
    const std::optional<ClaudeUsage::Chip> chip = usage.chip();
    if (!chip)
        return nullptr;
    return new ClaudeUsageChip(
        ClaudeUsageChip::Inputs{.usage = usage, .chip = *chip, .height = 28, .font = appCaption(parent)}, parent);
}

} // namespace ClaudeUsageChipSlot

} // namespace quorell
