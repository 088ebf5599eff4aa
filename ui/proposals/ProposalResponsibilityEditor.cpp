/*
 * Shows the responsibility rows as widgets but never edits the list itself. Each action builds a
 * new list from m_rows and emits it through rowsEdited; the display changes when the owner passes
 * rows back through setState. That call matches rows to existing widgets by id, so a row keeps its
 * widgets, and with them focus and cursor, while others come and go.
 */
#include "ui/proposals/ProposalResponsibilityEditor.h"

#include "ui/design/PlainSymbolButton.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/proposals/ProposalField.h"
#include "ui/signin/ScreenLabel.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int kResponsibilityRemoveSide = 44;

} // namespace

ProposalResponsibilityEditor::ProposalResponsibilityEditor(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ProposalResponsibilityEditor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(screenHeading(QStringLiteral("Responsibilities"),
        appFont(this, TextStyle::caption, FontWeight::semibold), StoneColor::textSecondary, Qt::AlignLeft, this));
    column->addWidget(
        screenLabel(QStringLiteral("Optional. Once everyone approves, each one becomes a task for that person."),
            appFootnote(this), StoneColor::textTertiary, Qt::AlignLeft, this));
    m_rowColumn = new QVBoxLayout;
    m_rowColumn->setContentsMargins(0, 0, 0, 0);
    m_rowColumn->setSpacing(8);
    column->addLayout(m_rowColumn);

    m_add = new QPushButton(QStringLiteral("Add responsibility"), this);
    m_add->setIcon(symbolIcon(u"plus", stoneColor(StoneColor::text, *this)));
    m_add->setAccessibleName(QStringLiteral("Add a responsibility"));
    m_add->setAutoDefault(false);
    // There is nobody to assign until setState brings people, and adding needs at least one.
    m_add->setEnabled(false);
    column->addWidget(m_add, 0, Qt::AlignLeft);
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (!m_people.isEmpty())
            Q_EMIT rowsEdited(proposalresponsibilities::adding(m_rows, m_people));
    });
}

// Reuses, creates, reorders and removes row widgets until they match rows. Quiet setters keep it
// from emitting rowsEdited, so an owner may call it in answer to that signal.
void ProposalResponsibilityEditor::setState(const QList<ProposalResponsibilityDraft> &rows,
    const QList<ProposalPerson> &people)
{
    // Compared before m_people is overwritten; afterwards the two would be equal.
    const bool peopleChanged = people != m_people;
    m_rows = rows;
    m_people = people;
    m_add->setEnabled(!m_people.isEmpty());

    // Starts as all known rows and loses each one that is still wanted; what remains is removed at
    // the end. With A, B, C on screen and C, A, D passed in, D is created and B is left over.
    QHash<QUuid, RowViews> gone = m_views;
    for (int index = 0; index < m_rows.size(); ++index) {
        const ProposalResponsibilityDraft &row = m_rows[index];
        // Must be read before rowViews, which adds the id to m_views.
        const bool isNew = !m_views.contains(row.id);
        const RowViews views = rowViews(row);
        gone.remove(row.id);
        // Refilled only when needed, so a picker the person is using is not cleared by a keystroke
        // in some row.
        if (isNew || peopleChanged || views.who->currentData().toString() != row.userId)
            showPeople(views, row.userId);
        views.text->setText(row.text);
        // Rows settle from the top, so leftover ones are pushed below. In the same example A, B, C
        // becomes C, A, B, then D is appended and moved to third place, giving C, A, D, B before B
        // goes.
        if (m_rowColumn->indexOf(views.block) != index) {
            m_rowColumn->removeWidget(views.block);
            m_rowColumn->insertWidget(index, views.block);
        }
    }
    for (auto it = gone.cbegin(); it != gone.cend(); ++it) {
        m_views.remove(it.key());
        // Later: the removal may come from a click on this row's own button.
        it.value().block->hide();
        it.value().block->deleteLater();
    }
}

// Returns the row's widgets, building and wiring them the first time its id is seen. Person and
// text are left for setState to fill in.
ProposalResponsibilityEditor::RowViews ProposalResponsibilityEditor::rowViews(const ProposalResponsibilityDraft &row)
{
    if (const auto known = m_views.constFind(row.id); known != m_views.cend())
        return *known;
    RowViews views;
    const QUuid id = row.id;
    views.block = new QWidget(this);
    views.block->setObjectName(QStringLiteral("proposal-responsibility"));
    auto *block = new QVBoxLayout(views.block);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(4);
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(screenLabel(QStringLiteral("Who"), appBody(this), StoneColor::text, Qt::AlignLeft, views.block), 0,
        Qt::AlignVCenter);
    views.who = new QComboBox(views.block);
    views.who->setAccessibleName(QStringLiteral("Person responsible"));
    line->addWidget(views.who, 0, Qt::AlignVCenter);
    line->addStretch(1);
    line->addSpacing(8);
    auto *remove = new PlainSymbolButton(QStringLiteral("minus.circle"), 18, StoneColor::textSecondary,
        QStringLiteral("Remove this responsibility"), views.block);
    remove->setFixedSize(kResponsibilityRemoveSide, kResponsibilityRemoveSide);
    line->addWidget(remove);
    block->addLayout(line);
    views.text = new ProposalField(QStringLiteral("What they will do"), QString(), 1, 4, views.block);
    block->addWidget(views.text);
    m_rowColumn->addWidget(views.block);

    // The handlers keep the id and not an index or a copy of the row, and read m_rows when they
    // run. They therefore act on the latest list even after rows have moved.
    connect(views.who, &QComboBox::activated, this, [this, id, who = views.who](int index) {
        Q_EMIT rowsEdited(proposalresponsibilities::assigning(m_rows, id, who->itemData(index).toString()));
    });
    connect(remove, &QAbstractButton::clicked, this,
        [this, id] { Q_EMIT rowsEdited(proposalresponsibilities::removing(m_rows, id)); });
    connect(views.text, &ProposalField::textEdited, this,
        [this, id](const QString &text) { Q_EMIT rowsEdited(proposalresponsibilities::retexting(m_rows, id, text)); });
    m_views.insert(id, views);
    return views;
}

void ProposalResponsibilityEditor::showPeople(const RowViews &views, const QString &userId) const
{
    // Clearing and refilling change the current index several times; none of that is the person's
    // doing.
    const QSignalBlocker quiet(views.who);
    views.who->clear();
    for (const ProposalPerson &person : m_people)
        views.who->addItem(person.name, person.id);
    // Adding to an empty picker selects the first person, so the choice must be set afterwards. An
    // id that is not among the people gives -1, which shows a blank picker instead of the wrong
    // name.
    views.who->setCurrentIndex(views.who->findData(userId));
}

} // namespace quorell
