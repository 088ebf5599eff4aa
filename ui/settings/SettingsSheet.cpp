/*
 * Runs a modal dialog around a stack of pages with a toolbar that follows the top page. The first
 * page is built when the sheet is first shown; push() and pop() then change the stack, and both
 * end in showTop(), which sets the title, the Back button and the toolbar anew.
 * openSettingsSheet() makes, opens and finally deletes the sheet.
 */
#include "ui/settings/SettingsSheet.h"

#include "ui/design/SheetWindow.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/design/Typography.h"

#include <QtCore/QEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// Name of the dynamic property that marks a page as having its own toolbar; bringsOwnToolbar()
// sets it and showTop() reads it.
constexpr const char *settingsSheetOwnToolbar = "quorellSettingsSheetOwnToolbar";

} // namespace

SettingsSheet::SettingsSheet(Content content, QWidget *parent)
    : QDialog(parent)
    , m_content(std::move(content))
    , m_stack(new QStackedWidget)
    , m_back(new QPushButton(QStringLiteral("Back")))
    , m_title(new QLabel)
{
    setObjectName(QStringLiteral("SettingsSheet"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(minimumWidth, minimumHeight);

    auto *chrome = new ToolbarChrome(this);
    m_back->setObjectName(QStringLiteral("settings-sheet-back"));
    // Without this, Enter in a page's text field could press a toolbar button.
    m_back->setAutoDefault(false);
    m_back->hide();
    connect(m_back, &QPushButton::clicked, this, &SettingsSheet::pop);
    chrome->addItem(m_back, ToolbarPlacement::navigation);
    m_title->setObjectName(QStringLiteral("settings-sheet-title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(appHeadline(this));
    chrome->addItem(m_title, ToolbarPlacement::principal);
    auto *done = new QPushButton(QStringLiteral("Done"));
    done->setObjectName(QStringLiteral("settings-sheet-done"));
    done->setAutoDefault(false);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    chrome->addItem(done, ToolbarPlacement::confirmationAction);
    m_chrome = chrome;

    m_stack->setObjectName(QStringLiteral("settings-sheet-stack"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(chrome);
    column->addWidget(m_stack, 1);
}

SettingsSheet::~SettingsSheet() = default;

void SettingsSheet::showEvent(QShowEvent *event)
{
    // An empty stack means the first showing, so a sheet hidden and shown again keeps its pages.
    // The content may return null, which leaves the stack empty.
    if (m_stack->count() == 0 && m_content) {
        if (QWidget *page = m_content())
            push(page);
        if (parentWidget())
            fitSheetToWindow(*this, parentWidget()->window(), sizeHint().expandedTo(minimumSize()), minimumSize());
    }
    QDialog::showEvent(event);
}

void SettingsSheet::paintEvent(QPaintEvent *)
{
    paintSheetBackground(*this);
}

void SettingsSheet::push(QWidget *page)
{
    // The filter lets the title follow the page's later changes of its window title. The stack
    // takes the page over as its child.
    page->installEventFilter(this);
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    showTop();
}

int SettingsSheet::depth() const
{
    return m_stack->count();
}

QWidget *SettingsSheet::currentPage() const
{
    return m_stack->currentWidget();
}

void SettingsSheet::bringsOwnToolbar(QWidget &page)
{
    // Sets the mark without refreshing the sheet, so call it before the page is pushed.
    page.setProperty(settingsSheetOwnToolbar, true);
}

SettingsSheet *SettingsSheet::containing(const QWidget *page)
{
    // Starts at the parent, so a page that is not yet in a sheet, or a null one, gives null.
    for (QObject *at = page ? page->parent() : nullptr; at; at = at->parent()) {
        if (auto *sheet = qobject_cast<SettingsSheet *>(at))
            return sheet;
    }
    return nullptr;
}

void SettingsSheet::pop()
{
    // The first page stays. With three pages, index 2 is removed, the count falls to 2 and index 1
    // becomes the current page.
    if (m_stack->count() < 2)
        return;
    QWidget *top = m_stack->widget(m_stack->count() - 1);
    m_stack->removeWidget(top);
    // removeWidget() does not delete the page. Deleting it later lets an event it is still
    // handling come to its end.
    top->deleteLater();
    m_stack->setCurrentIndex(m_stack->count() - 1);
    showTop();
}

void SettingsSheet::showTop()
{
    const QWidget *top = m_stack->currentWidget();
    m_title->setText(top ? top->windowTitle() : QString());
    const bool ownToolbar = top && top->property(settingsSheetOwnToolbar).toBool();
    m_back->setVisible(m_stack->count() > 1);
    // Hides the whole toolbar, Back and Done included, so a page with its own toolbar has to offer
    // those ways out itself.
    m_chrome->setVisible(!ownToolbar);
}

bool SettingsSheet::eventFilter(QObject *watched, QEvent *event)
{
    // A covered page's title change is passed over here, as showTop() reads the title when that
    // page comes back on top.
    if (event->type() == QEvent::WindowTitleChange && watched == m_stack->currentWidget())
        showTop();
    return QDialog::eventFilter(watched, event);
}

// The returned pointer is good only until the sheet has closed and been deleted, so keep it in a
// QPointer. Deletion waits for the event loop, so the sheet still exists while closed runs.
SettingsSheet *openSettingsSheet(QWidget &over, SettingsSheet::Content content, std::function<void()> closed)
{
    auto *sheet = new SettingsSheet(std::move(content), &over);
    QObject::connect(sheet, &QDialog::finished, sheet, [sheet, closed = std::move(closed)] {
        // The pages and whatever they started go with the sheet.
        sheet->deleteLater();
        if (closed)
            closed();
    });
    sheet->open();
    return sheet;
}

} // namespace quorell
