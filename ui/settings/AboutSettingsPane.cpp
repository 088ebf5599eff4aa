/*
 * Builds a stack whose bottom page is a form of build facts and links, and lays titled pages over
 * it. A link's click runs its callback, which makes the content and hands it to push; push wraps
 * it under a bar with a title and Done, and Done calls pop. The form has to enter the stack first,
 * since pop takes index 0 as the page that can't be left. Pushed pages are made afresh for each
 * visit and deleted on return.
 */
#include "ui/settings/AboutSettingsPane.h"

#include "models/navigation/DeepLinkTarget.h"
#include "models/navigation/DevSlot.h"
#include "platform/info/InfoDictionary.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/TypographyCreditsView.h"
#include "ui/shell/UncataloguedPushMarker.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

QWidget *aboutPaneValueRow(const QString &title, const QString &value, const QString &name)
{
    auto *row = new QWidget;
    row->setObjectName(name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    auto *label = new QLabel(title, row);
    label->setTextFormat(Qt::PlainText);
    auto *shown = new QLabel(value, row);
    // The value's name is derived from its row's, so a row named about.version holds a label named
    // about.version.value.
    shown->setObjectName(name + QStringLiteral(".value"));
    shown->setTextFormat(Qt::PlainText);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    shown->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(label, 1);
    layout->addWidget(shown);
    return row;
}

QString aboutPaneValueOrUnknown(const QString &value)
{
    return value.isEmpty() ? AboutSettingsPane::tr("Unknown") : value;
}

QString aboutPaneLegalTitle(LegalPage page)
{
    return page == LegalPage::terms ? AboutSettingsPane::tr("Terms & Conditions")
                                    : AboutSettingsPane::tr("Privacy Policy");
}

} // namespace

// Copies the page maker and the resource folder because the links use them after the constructor
// has returned, when the services may be gone. The build information is read only here.
AboutSettingsPane::AboutSettingsPane(const Services &services, std::optional<LegalPage> initialPage, QWidget *parent)
    : QWidget(parent)
    , m_makeLegalPage(services.makeLegalPage)
    , m_resourceFolder(services.resourceFolder)
    , m_stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("AboutSettingsPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    auto *form = new SettingsForm;
    // Without a slot the section gets an empty footer and no slot row; the version and build rows
    // are there either way.
    const std::optional<int> slot = DeepLinkEnvironment::fromDevSlotText(services.info.value(InfoKey::devSlot)).devSlot;
    SettingsFormSection *build = form->addSection({}, slot ? devSlotInviteHint(*slot) : QString());
    build->addRow(aboutPaneValueRow(tr("Version"), aboutPaneValueOrUnknown(services.info.version()),
        QStringLiteral("about.version")));
    build->addRow(aboutPaneValueRow(tr("Build"), aboutPaneValueOrUnknown(services.info.buildNumber()),
        QStringLiteral("about.build")));
    if (slot)
        build->addRow(aboutPaneValueRow(tr("Dev slot"), QString::number(*slot), QStringLiteral("about.devSlot")));

    SettingsFormSection *links = form->addSection();
    const auto addLink = [this, links](const QString &title, const QString &name, std::function<void()> open) {
        // A button reads "&" as its mnemonic's mark.
        auto *link = new QPushButton(QString(title).replace(u'&', QStringLiteral("&&")));
        link->setObjectName(name);
        link->setFlat(true);
        link->setStyleSheet(QStringLiteral("text-align: left"));
        connect(link, &QPushButton::clicked, this, std::move(open));
        links->addRow(link);
    };
    for (const LegalPage page : {LegalPage::terms, LegalPage::privacy}) {
        addLink(aboutPaneLegalTitle(page), QStringLiteral("about.") + legalPageName(page),
            [this, page] { push(m_makeLegalPage(page, true, nullptr), aboutPaneLegalTitle(page)); });
    }
    addLink(tr("Typography credits"), QStringLiteral("about.typographyCredits"),
        [this] { push(new TypographyCreditsView(m_resourceFolder), tr("Typography credits")); });
    // Added before anything is pushed, so it holds index 0 and becomes the current page.
    m_stack->addWidget(form);

    if (initialPage)
        push(m_makeLegalPage(*initialPage, true, nullptr), aboutPaneLegalTitle(*initialPage));
}

// An empty request equals neither tab type and so falls through to none, as does a request for
// some other tab.
std::optional<LegalPage> AboutSettingsPane::initialPageFor(const std::optional<WorkspaceTabType> &request)
{
    if (request == WorkspaceTabType::terms())
        return LegalPage::terms;
    if (request == WorkspaceTabType::privacy())
        return LegalPage::privacy;
    return std::nullopt;
}

QWidget *AboutSettingsPane::currentPage() const
{
    return m_stack->currentWidget();
}

void AboutSettingsPane::push(QWidget *content, const QString &title)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("about.pushed"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 8, 16, 8);
    auto *heading = new QLabel(title, page);
    heading->setObjectName(QStringLiteral("about.pushedTitle"));
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(appHeadline(this));
    auto *done = new QPushButton(tr("Done"), page);
    done->setObjectName(QStringLiteral("about.done"));
    bar->addWidget(heading, 1);
    bar->addWidget(done);
    column->addLayout(bar);
    // The callers pass content made without a parent; the page takes it here and deletes it with
    // itself.
    content->setParent(page);
    column->addWidget(content, 1);
    connect(done, &QPushButton::clicked, this, &AboutSettingsPane::pop);
    marksUncataloguedPush(*page);
    m_stack->addWidget(page);
    // A stacked widget goes to an added page by itself only when it was empty, so the switch is
    // made explicitly.
    m_stack->setCurrentWidget(page);
}

// With the form at 0 and one page at 1, top is the page: index 0 becomes current, then the page is
// removed. On the form itself the call does nothing.
void AboutSettingsPane::pop()
{
    QWidget *top = m_stack->currentWidget();
    if (m_stack->indexOf(top) == 0)
        return;
    m_stack->setCurrentIndex(m_stack->indexOf(top) - 1);
    // Removing a page takes it out of the stack without deleting it, so the deletion is asked for
    // separately.
    m_stack->removeWidget(top);
    // The button asking is inside it.
    top->deleteLater();
}

} // namespace quorell
