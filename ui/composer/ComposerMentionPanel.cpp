/*
 * Floats a list of clickable names over a window, just above an anchor widget. New inputs are
 * stored, rebuild the rows if the people or agents differ, and then go through reposition(), the
 * one place that shows, hides and places the panel. The event filter on the anchor leads to the
 * same method, so the panel follows the card without the owner's help. A click on a row passes its
 * name to the callback in the stored inputs; the panel does not edit text or close itself.
 */
#include "ui/composer/ComposerMentionPanel.h"

#include "ui/design/AgentFace.h"
#include "ui/design/FocusRing.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/OneLineText.h"
#include "ui/sidebar/SymbolMark.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

namespace {

constexpr int kMentionPadding = 12;
constexpr int kMentionSpacing = 4;
constexpr int kMentionRowSpacing = 8;
constexpr int kMentionFaceSide = 20;
constexpr int kMentionGap = 8;
constexpr qreal kMentionRadius = 12;

// One suggestion: its mark and name across the full width, all of it
// clickable, in the plain style; never focused.
class MentionPanelRow final : public QAbstractButton
{
public:
    // Takes the mark over as a child, so callers can build it without a parent and it is deleted
    // with the row. Mark and label are only the look; the button itself has no text, which is why
    // the accessible name is set here.
    MentionPanelRow(QWidget *mark, const QString &name, QWidget *parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(name);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kMentionRowSpacing);
        mark->setParent(this);
        // A press on the mark falls through to the button; otherwise the mark could receive it
        // instead of the row.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(mark, 0, Qt::AlignVCenter);
        auto *label = new OneLineText(this);
        label->setObjectName(QStringLiteral("mentionName"));
        label->setFont(appFootnote(this));
        label->setColor(StoneColor::text);
        label->setText(name);
        row->addWidget(label, 1, Qt::AlignVCenter);
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (showsKeyboardFocus(*this))
            paintFocusRing(painter, QRectF(rect()), 4, *this);
    }
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

QWidget *mentionPanelHeading(const QString &title, QWidget *parent)
{
    auto *heading = new OneLineText(parent);
    heading->setObjectName(QStringLiteral("mentionHeading"));
    heading->setFont(appCaption(heading));
    heading->setColor(StoneColor::textSecondary);
    heading->setText(title);
    return heading;
}

// Leaves the callback out: std::function has no comparison with another one, and the rows look it
// up when clicked, so a new callback alone needs no new rows.
bool sameMentionables(const ComposerMentionInputs &a, const ComposerMentionInputs &b)
{
    return a.people == b.people && a.agents == b.agents;
}

} // namespace

ComposerMentionPanel::ComposerMentionPanel(QWidget *window)
    : QWidget(window)
    , m_scroll(new QScrollArea(this))
    , m_content(new QWidget)
    , m_rows(new QVBoxLayout(m_content))
{
    setObjectName(QStringLiteral("ComposerMentionPanel"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(kMentionPadding, kMentionPadding, kMentionPadding, kMentionPadding);
    frame->addWidget(m_scroll);

    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content takes the width of the viewport, so the rows follow the card's width; with the
    // horizontal bar off, there is no way to scroll sideways to a wider row.
    m_scroll->setWidgetResizable(true);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(kMentionSpacing);
    m_rows->setAlignment(Qt::AlignTop);
    // The content was created without a parent; from here on the scroll area owns it.
    m_scroll->setWidget(m_content);
    // The panel's surface shows through (setWidget turned the fill on).
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    // An explicit hide keeps the panel from appearing along with its parent window; reposition()
    // shows it once there is something to list.
    hide();
}

void ComposerMentionPanel::setInputs(const ComposerMentionInputs &inputs)
{
    // Compared before m_inputs is overwritten. On the first call the stored lists are empty, so
    // empty inputs count as unchanged and build nothing.
    const bool changed = !sameMentionables(inputs, m_inputs);
    // Stored even when the lists are equal, so that the next click uses the newest callback.
    m_inputs = inputs;
    if (changed)
        rebuildRows();
    reposition();
}

void ComposerMentionPanel::setAnchor(QWidget *card)
{
    if (m_anchor == card)
        return;
    // A QPointer becomes null when its widget is deleted, so a card that is already gone is
    // skipped here.
    if (m_anchor)
        m_anchor->removeEventFilter(this);
    m_anchor = card;
    if (card)
        card->installEventFilter(this);
    reposition();
}

void ComposerMentionPanel::rebuildRows()
{
    // Later: the click that asks for this may come from one of these rows.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        // takeAt hands over only the layout item, which is deleted below. The widget remains a
        // child of the content until the event loop deletes it, so it is hidden now to keep it
        // from lying among the new rows.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (!m_inputs.people.isEmpty()) {
        m_rows->addWidget(mentionPanelHeading(QStringLiteral("People"), m_content));
        for (const WyrleMember &member : std::as_const(m_inputs.people)) {
            const QString name = member.displayName();
            const int glyph = QFontMetrics(appFootnote(this)).ascent();
            auto *row = new MentionPanelRow(new SymbolMark(QStringLiteral("person"), StoneColor::text, glyph, nullptr),
                name, m_content);
            row->setObjectName(QStringLiteral("mentionPerson"));
            row->setProperty("memberId", member.userId);
            // The name is captured by value: member refers into m_inputs, which a later setInputs
            // replaces while this row may still exist.
            connect(row, &QAbstractButton::clicked, this, [this, name] { insert(name); });
            m_rows->addWidget(row);
        }
    }
    if (!m_inputs.agents.isEmpty()) {
        m_rows->addWidget(mentionPanelHeading(QStringLiteral("Agents"), m_content));
        for (const Role &role : std::as_const(m_inputs.agents)) {
            auto *row =
                new MentionPanelRow(new AgentFace(AgentFaceLook::of(role), kMentionFaceSide), role.name, m_content);
            row->setObjectName(QStringLiteral("mentionAgent"));
            row->setProperty("roleId", role.id);
            const QString name = role.name;
            connect(row, &QAbstractButton::clicked, this, [this, name] { insert(name); });
            m_rows->addWidget(row);
        }
    }
}

void ComposerMentionPanel::insert(const QString &name)
{
    // Called from a copy, because the callback may pass new inputs and so replace the stored
    // function while it runs. The name is the clicked row's captured copy, and it outlives the
    // call since rebuildRows deletes rows only later.
    const std::function<void(const QString &)> onInsert = m_inputs.onInsertMention;
    if (onInsert)
        onInsert(name);
}

QSize ComposerMentionPanel::sizeHint() const
{
    // The list stops growing at maximumListHeight and scrolls from there. Content 300 high counts
    // as 240 and makes the panel 264 with its padding of 12 on both sides; content 100 high makes
    // it 124.
    const int list = std::min(m_content->sizeHint().height(), maximumListHeight);
    const int width = m_content->sizeHint().width() + m_scroll->verticalScrollBar()->sizeHint().width();
    return {width + 2 * kMentionPadding, list + 2 * kMentionPadding};
}

void ComposerMentionPanel::reposition()
{
    // The ancestor test also protects mapTo below, which requires the parent to be an ancestor of
    // the anchor. A missing, hidden or foreign card therefore hides the panel instead of placing
    // it wrongly.
    const bool listsSomething = !m_inputs.people.isEmpty() || !m_inputs.agents.isEmpty();
    if (!listsSomething || !m_anchor || !m_anchor->isVisible() || !parentWidget()
        || !parentWidget()->isAncestorOf(m_anchor)) {
        hide();
        return;
    }
    m_content->adjustSize();
    const QRect card(m_anchor->mapTo(parentWidget(), QPoint(0, 0)), m_anchor->size());
    const int height = sizeHint().height();
    // Only the height comes from sizeHint(); the width is the card's. With the card's top at 400
    // and a height of 124, the panel starts at 400 - 8 - 124 = 268 and ends 8 pixels above the
    // card.
    setGeometry(card.left(), card.top() - kMentionGap - height, card.width(), height);
    show();
    // Siblings added to the window later would otherwise be stacked over the panel.
    raise();
}

void ComposerMentionPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.fillPath(roundedShape(bounds, kMentionRadius), stoneColor(StoneColor::surface, *this));
    strokeInsideEdge(painter, bounds, kMentionRadius, stoneColor(StoneColor::border, *this));
}

bool ComposerMentionPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed and then passed on, so the card still handles it itself.
    if (watched == m_anchor
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show
            || event->type() == QEvent::Hide))
        reposition();
    return QWidget::eventFilter(watched, event);
}

} // namespace quorell
