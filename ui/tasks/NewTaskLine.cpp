/*
 * Keeps a text field in step with the new-task state of a page, which owns the title. Typing and
 * Return go to the page; its change signals come back through sync, which updates text, enabled
 * state and focus. Show and hide events are reported to the page in pairs, tracked by m_counted.
 */
#include "ui/tasks/NewTaskLine.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "viewmodels/tasks/TasksPageModel.h"
#include "viewmodels/tasks/TasksPageNewTask.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QShowEvent>
#include <QtGui/QHideEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace quorell {

// The focus count starts at the page's present value, so requests made before this line existed
// don't pull the focus to it.
NewTaskLine::NewTaskLine(TasksPageModel &page, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
    , m_pageAlive(&page)
    , m_field(new QLineEdit(this))
    , m_focusRequestsSeen(page.newTask().focusRequests())
{
    setObjectName(QStringLiteral("task-new-line"));
    setMinimumHeight(28);
    auto *plus = new QLabel(this);
    plus->setFixedWidth(30);
    plus->setPixmap(symbolIcon(u"plus", stoneColor(StoneColor::textTertiary, *this)).pixmap(14, 14));
    hideFromAccessibility(*plus);

    m_field->setObjectName(QStringLiteral("task-new"));
    m_field->setPlaceholderText(QStringLiteral("New task"));
    m_field->setAccessibleName(QStringLiteral("New task"));
    m_field->setFrame(false);
    m_field->setFont(appBody(this));
    // A transparent base colour lets whatever lies behind the line show through the field.
    QPalette plain = m_field->palette();
    plain.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(plain);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(plus);
    row->addWidget(m_field, 1);

    // Only the user's edits reach the list: a text put back by the page is no edit.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) { m_page.newTask().setTitle(text); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_page.newTask().submit(); });
    connect(&m_page.newTask(), &TasksPageNewTask::changed, this, [this](TasksPageNewTask::Field field) {
        using F = TasksPageNewTask::Field;
        if (field == F::title || field == F::focus)
            sync();
    });
    connect(&m_page.viewModel(), &TasksViewModel::changed, this, [this](TasksViewModel::Field field) {
        if (field == TasksViewModel::Field::isAdding)
            sync();
    });
    sync();
}

// A line destroyed while counted still owes the page its lineHidden: by the time QWidget's
// destructor hides it, this class's hideEvent can no longer be reached. The pointer is tested
// first because m_page may refer to a page already gone.
NewTaskLine::~NewTaskLine()
{
    if (m_counted && m_pageAlive)
        m_page.newTask().lineHidden();
}

void NewTaskLine::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from the taskbar brings no line into view.
    if (m_counted || event->spontaneous())
        return;
    // Set with lineShown and cleared with lineHidden, so the page hears the two strictly in turn,
    // even if a second show event arrives.
    m_counted = true;
    m_page.newTask().lineShown();
    // Picks up a focus request that came while the line was hidden and was left waiting by sync.
    sync();
}

void NewTaskLine::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The line leaves when it or what holds it hides (the list giving way to
    // the board), not when the window is minimised.
    if (!m_counted || event->spontaneous())
        return;
    m_counted = false;
    m_page.newTask().lineHidden();
}

void NewTaskLine::sync()
{
    // setText moves the cursor to the end and drops the undo history, so it is called only when
    // the texts really differ.
    if (m_field->text() != m_page.newTask().title()) {
        const QSignalBlocker quiet(m_field);
        m_field->setText(m_page.newTask().title());
    }
    // Comes before the focus step, since a disabled widget doesn't take the focus.
    m_field->setEnabled(!m_page.viewModel().isAdding());
    // With 2 seen and a count of 3, a visible line takes the focus once and remembers 3. A hidden
    // line keeps its 2, so the request is still open when it is shown.
    if (m_page.newTask().focusRequests() != m_focusRequestsSeen && isVisible()) {
        m_focusRequestsSeen = m_page.newTask().focusRequests();
        m_field->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace quorell
