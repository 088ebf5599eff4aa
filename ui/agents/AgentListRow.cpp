/*
 * Draws an agent as a clickable row: face, name, optional instruction line, model line and a
 * chevron shown on hover. setRole() stores the full texts, applyTexts() passes them to screen
 * readers and placeChildren() cuts them to the present width, so measuring must use the stored
 * texts and not what the labels hold. The row has two arrangements, and placeChildren() chooses
 * between them on each layout. Editing and deleting are only signalled, from the context menu or
 * an accessibility action, for the owner to carry out.
 */
#include "ui/agents/AgentListRow.h"

#include "ui/design/AgentFace.h"
#include "ui/design/FocusRing.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "viewmodels/agents/AgentInstructionLine.h"

#include <QtCore/QEvent>
#include <QtGui/QAccessible>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include <algorithm>

namespace quorell {

namespace {

constexpr int agentRowFace = 44;
constexpr int agentRowSpacing = 12;
constexpr int agentRowMinimumHeight = 60;
constexpr int agentRowPadding = 8;
constexpr int agentRowCorner = 8;
// Equals padding, face and spacing, 8 + 44 + 12, so the divider starts where the texts do. It must
// change together with them.
constexpr int agentRowDividerInset = 64;
constexpr int agentRowLineSpacing = 2;
// What the instruction line counts for when the one-line arrangement is fitted.
constexpr int agentRowInstructionIdeal = 200;
constexpr int agentRowModelGap = 12;
constexpr int agentRowStackedGap = 8;
constexpr int agentRowChevron = 12;

const QString agentRowDeleteAction = QStringLiteral("Delete");

// One element for screen readers, with "Delete" beside the press.
class AgentListRowAccessible final : public QAccessibleWidget
{
public:
    explicit AgentListRowAccessible(AgentListRow *row)
        : QAccessibleWidget(row, QAccessible::Button)
    {
    }

    // Reports no children, so the face and the labels are not read out separately; the row's
    // accessible name carries the texts.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QStringList actionNames() const override { return {pressAction(), agentRowDeleteAction}; }

    // Pressing goes through click() and so acts like a mouse click. Delete sends the same signal
    // as the menu's entry. Names that actionNames() does not list are ignored.
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            row()->click();
        else if (name == agentRowDeleteAction)
            Q_EMIT row()->deleteRequested();
    }

private:
    AgentListRow *row() const { return static_cast<AgentListRow *>(widget()); }
};

// Qt passes the class name from the meta object, namespace included, so renaming either would stop
// the match. Returning null leaves other objects to Qt's other factories, and the name check is
// what makes the cast valid.
QAccessibleInterface *agentListRowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("quorell::AgentListRow"))
        return new AgentListRowAccessible(static_cast<AgentListRow *>(object));
    return nullptr;
}

QLabel *agentRowLabel(const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Names and instructions are shown as typed, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // Clicks and hovering pass through to the row, which is the actual button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The label shows its text cut with "…" to the width it is given.
void agentRowPlace(QLabel &label, const QString &text, const QRect &area)
{
    label.setText(label.fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, area.width())));
    label.setGeometry(area);
}

// Measures the text passed in, because the label itself may hold a shortened copy.
int agentRowTextWidth(const QLabel &label, const QString &text)
{
    return label.fontMetrics().horizontalAdvance(text);
}

} // namespace

AgentListRow::AgentListRow(const Role &role, const QString &modelLine, QWidget *parent)
    : QAbstractButton(parent)
    , m_face(new AgentFace(AgentFaceLook::of(role), agentRowFace, this))
    , m_name(agentRowLabel(appFont(this, TextStyle::title3, FontWeight::semibold), this))
    , m_instruction(agentRowLabel(appBody(this), this))
    , m_model(agentRowLabel(appBody(this), this))
    , m_chevron(new QLabel(this))
    , m_menu(new QMenu(this))
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(agentListRowAccessible), true);
    Q_UNUSED(installed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Narrower than its texts, the row rearranges them.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleDescription(QStringLiteral("Opens this agent"));
    m_face->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_chevron->setAlignment(Qt::AlignCenter);

    m_menu->setObjectName(QStringLiteral("agentRowMenu"));
    connect(m_menu->addAction(QStringLiteral("Edit…")), &QAction::triggered, this, &AgentListRow::editRequested);
    connect(m_menu->addAction(QStringLiteral("Delete…")), &QAction::triggered, this, &AgentListRow::deleteRequested);

    setRole(role, modelLine);
    applyColors();
}

// Replaces all that the row shows, so a row can be reused for a changed role. An absent
// instruction line is kept as an empty optional, which gives up its space in the layout.
void AgentListRow::setRole(const Role &role, const QString &modelLine)
{
    m_role = role;
    m_modelLine = modelLine;
    m_instructionLine = instructionLine(role);
    m_face->setLook(AgentFaceLook::of(role));
    applyTexts();
}

void AgentListRow::applyTexts()
{
    setText(m_role.name);
    // The spoken name holds the uncut texts even where the row shortens them: "Scout", "Reads the
    // news" and "Small" become "Scout, Reads the news, Small". Missing parts add no comma.
    QStringList spoken{m_role.name};
    if (m_instructionLine)
        spoken.append(*m_instructionLine);
    if (!m_modelLine.isEmpty())
        spoken.append(m_modelLine);
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    m_instruction->setVisible(m_instructionLine.has_value());
    updateGeometry();
    // Called directly, since new texts may leave the row's size as it was, and then no resize
    // event would place them.
    placeChildren();
    update();
}

// Again when the colour scheme changes.
void AgentListRow::applyColors()
{
    inkWithStone(*m_name, StoneColor::text);
    inkWithStone(*m_instruction, StoneColor::textTertiary);
    inkWithStone(*m_model, StoneColor::textSecondary);
    // The chevron keeps its place while hidden.
    m_chevron->setPixmap(m_hovered ? symbolIcon(u"chevron.right", stoneColor(StoneColor::textSecondary, *this))
                                         .pixmap(agentRowChevron, agentRowChevron)
                                   : QPixmap());
}

QSize AgentListRow::sizeHint() const
{
    int texts = m_name->fontMetrics().height();
    if (m_instructionLine)
        texts += agentRowLineSpacing + m_instruction->fontMetrics().height();
    const int height = std::max({agentRowMinimumHeight, agentRowFace + 8, texts + 16});
    const int width = agentRowPadding * 2 + agentRowFace + agentRowSpacing
        + std::max(agentRowTextWidth(*m_name, m_role.name), m_instructionLine ? agentRowInstructionIdeal : 0)
        + agentRowModelGap + agentRowTextWidth(*m_model, m_modelLine) + agentRowSpacing + agentRowChevron;
    return {width, height};
}

// Leaves room for the face and its spacing alone, so a layout may squeeze the texts; the height
// stays that of sizeHint().
QSize AgentListRow::minimumSizeHint() const
{
    return {agentRowPadding * 2 + agentRowFace + agentRowSpacing, sizeHint().height()};
}

void AgentListRow::placeChildren()
{
    const QRect area = rect().adjusted(agentRowPadding, 0, -agentRowPadding, 0);
    // QRect's centre rounds down, which the added 1 makes up for: in a row 60 high it is 29, so
    // the face starts at 29 - 22 + 1 = 8 and leaves 8 below.
    m_face->move(area.left(), area.center().y() - agentRowFace / 2 + 1);
    const int textLeft = area.left() + agentRowFace + agentRowSpacing;
    const int nameHeight = m_name->fontMetrics().height();
    const int instructionHeight = m_instructionLine ? agentRowLineSpacing + m_instruction->fontMetrics().height() : 0;
    const int top = (height() - nameHeight - instructionHeight) / 2;
    const int nameWidth = agentRowTextWidth(*m_name, m_role.name);
    const int modelWidth = agentRowTextWidth(*m_model, m_modelLine);
    // A present instruction counts as 200 whatever its length, so a long one is cut instead of
    // forcing the stacked arrangement. A name wider than that counts in full.
    const int textsIdeal = std::max(nameWidth, m_instructionLine ? agentRowInstructionIdeal : 0);

    const int oneLine = textsIdeal + agentRowModelGap + modelWidth + agentRowSpacing + agentRowChevron;
    // QRect::right() is the last pixel inside, so 1 is added to get the edge. For the row measured
    // in sizeHint(), 64 + 346 = 410 meets the edge at 410 when it is 418 wide and stays on one
    // line; at 417 it stacks.
    m_stacked = textLeft + oneLine > area.right() + 1;
    int textRight = area.right() + 1;
    if (!m_stacked) {
        const QRect chevron(area.right() + 1 - agentRowChevron, area.top(), agentRowChevron, area.height());
        m_chevron->setGeometry(chevron);
        const int modelLeft = chevron.left() - agentRowSpacing - modelWidth;
        // The area is exactly as wide as the full text, so no cutting is needed, and any shortened
        // text from an earlier layout is replaced.
        m_model->setText(m_modelLine);
        m_model->setGeometry(modelLeft, top, modelWidth, nameHeight);
        textRight = modelLeft - agentRowModelGap;
        agentRowPlace(*m_name, m_role.name, QRect(textLeft, top, textRight - textLeft, nameHeight));
    } else {
        // The name keeps what the model line leaves it, the model line at most half.
        const int available = textRight - textLeft;
        const int modelShown = std::min(modelWidth,
            std::max(0, std::max(available - agentRowStackedGap - nameWidth, (available - agentRowStackedGap) / 2)));
        const int baseline = top + m_name->fontMetrics().ascent() - m_model->fontMetrics().ascent();
        agentRowPlace(*m_model, m_modelLine, QRect(textRight - modelShown, baseline, modelShown, nameHeight));
        // A model line without width takes no gap either.
        const int nameRight = modelShown > 0 ? textRight - modelShown - agentRowStackedGap : textRight;
        agentRowPlace(*m_name, m_role.name, QRect(textLeft, top, nameRight - textLeft, nameHeight));
    }
    m_chevron->setVisible(!m_stacked);
    if (m_instructionLine) {
        // On one line the instruction ends before the model line, as textRight was moved in.
        // Stacked, textRight is still the row's edge, so the instruction runs beneath the model
        // line at full width.
        agentRowPlace(*m_instruction, *m_instructionLine,
            QRect(textLeft, top + nameHeight + agentRowLineSpacing, textRight - textLeft,
                m_instruction->fontMetrics().height()));
    }
}

void AgentListRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rounded ground replaces the divider while the row is hovered or pressed. The focus ring
    // is painted last, over either.
    if (m_hovered || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(stoneColor(StoneColor::hover, *this));
        painter.drawRoundedRect(QRectF(rect()), agentRowCorner, agentRowCorner);
    } else {
        painter.fillRect(QRect(agentRowDividerInset, height() - 1, width() - agentRowDividerInset, 1),
            stoneColor(StoneColor::hairline, *this));
    }
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), agentRowCorner, *this);
}

void AgentListRow::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeChildren();
}

void AgentListRow::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // New colours need no measuring, while a new font does, because cutting and placing rest on
    // font metrics.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    else if (event->type() == QEvent::FontChange)
        applyTexts();
}

void AgentListRow::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    // Swaps the chevron's pixmap as well as the colours; the ground behind it is repainted by
    // update().
    applyColors();
    update();
}

void AgentListRow::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void AgentListRow::leaveEvent(QEvent *event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void AgentListRow::contextMenuEvent(QContextMenuEvent *event)
{
    // popup() returns at once, without waiting for a choice; the menu's actions then send the
    // signals. Accepting the event keeps it from going on to the parent widget.
    m_menu->popup(event->globalPos());
    event->accept();
}

} // namespace quorell
