/*
 * Builds a window-modal dialog with four menu rows in two sections, their footers and a usage
 * section, then refills it in place for each new value. The constructor makes the rows first,
 * places them in sections inside a scroll area and ends in setClaude, which decides what is
 * visible and writes the texts that depend on the value. The menus refer to the stored copy in
 * m_claude, so setClaude assigns to it and never swaps the object. Usage goes to a separate
 * widget, which is given the clock and the function that builds its section.
 */
#include "ui/composer/ClaudeThreadSheet.h"

#include "ui/composer/ClaudeChoiceMenus.h"
#include "ui/composer/ClaudeControlButton.h"
#include "ui/composer/ClaudeSheetLine.h"
#include "ui/composer/ClaudeUsageNow.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/AccessibleHeading.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/Panel.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/design/Typography.h"
#include "viewmodels/composer/ClaudeControlFaces.h"
#include "viewmodels/composer/ComposerClaude.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int kClaudeSheetSectionRadius = 10;

// A section's footer or header: secondary ink, wrapping, plain text.
QLabel *claudeSheetNote(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    // Any markup in a text shows as typed and is not interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(appFootnote(label));
    // The 14 is also the side inset of ClaudeSheetLine's text, so a change here belongs there and
    // in claudeSheetRule too.
    label->setContentsMargins(14, 0, 14, 0);
    followColorScheme(*label, [label](ColorScheme scheme) {
        // Starts from the label's current palette, so only the text colour changes.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, stoneColor(StoneColor::textSecondary, scheme));
        label->setPalette(palette);
    });
    return label;
}

// Rows in a rounded surface section, a hairline between two rows.
Panel *claudeSheetSection(const QList<QWidget *> &rows, QWidget *parent)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The rows come in without a parent; adding them to the layout makes content their parent and
    // owner.
    for (QWidget *row : rows)
        column->addWidget(row);
    return new Panel(content, 0, kClaudeSheetSectionRadius, parent);
}

QWidget *claudeSheetRule()
{
    auto *rule = new StoneHairline;
    rule->setContentsMargins(14, 0, 0, 0);
    return rule;
}

// The "Usage" section for the readings as of now; nothing without readings.
QWidget *claudeSheetUsageSection(const ClaudeUsage &usage, QWidget *parent)
{
    if (usage.readings.isEmpty())
        return nullptr;
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("claude-sheet-usage"));
    auto *column = new QVBoxLayout(section);
    // The 18 above is part of the section, so without readings no empty gap is built.
    column->setContentsMargins(0, 18, 0, 0);
    column->setSpacing(6);

    auto *header = claudeSheetNote(QStringLiteral("claude-sheet-usage-header"), section);
    markAsAccessibleHeading(*header);
    header->setText(QStringLiteral("Usage"));
    column->addWidget(header);

    QList<QWidget *> rows;
    for (const ClaudeUsage::Reading &reading : usage.readings) {
        auto *line = new ClaudeSheetLine(ClaudeSheetLine::Kind::reading);
        const QString title = reading.title();
        const QString detail = reading.detail(usage);
        line->setLine(title, detail, false);
        // One element: its texts are read together.
        line->setAccessibleName(title + QStringLiteral(", ") + detail);
        // Checked before the line is appended, so no rule leads or trails: three readings give
        // line, rule, line, rule, line.
        if (!rows.isEmpty())
            rows.append(claudeSheetRule());
        rows.append(line);
    }
    column->addWidget(claudeSheetSection(rows, section));

    auto *footer = claudeSheetNote(QStringLiteral("claude-sheet-usage-footer"), section);
    footer->setText(usage.footnote());
    column->addWidget(footer);
    return section;
}

} // namespace

// makeRow binds each menu to *m_claude, so the copy must exist before the rows. Rows and rules
// start without a parent and get one when the sections are built.
ClaudeThreadSheet::ClaudeThreadSheet(const ComposerClaude &claude, Clock &clock, QWidget *parent)
    : QDialog(parent)
    , m_claude(std::make_unique<ComposerClaude>(claude))
    , m_rows{makeRow(ClaudeControl::model), makeRow(ClaudeControl::effort), makeRow(ClaudeControl::permissions),
          makeRow(ClaudeControl::folder)}
    , m_effortRule(claudeSheetRule())
    , m_folderRule(claudeSheetRule())
{
    setObjectName(QStringLiteral("ClaudeThreadSheet"));
    setWindowTitle(QStringLiteral("Claude in This Thread"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(minimumWidth, minimumHeight);
    resize(440, 520);

    auto *chrome = new ToolbarChrome(this);
    auto *title = new QLabel(QStringLiteral("Claude in This Thread"));
    title->setObjectName(QStringLiteral("claude-sheet-title"));
    title->setFont(appHeadline(this));
    chrome->addItem(title, ToolbarPlacement::principal);
    auto *done = new QPushButton(QStringLiteral("Done"));
    done->setObjectName(QStringLiteral("claude-sheet-done"));
    // Push buttons in a dialog are auto-default, so Return pressed elsewhere in the sheet could
    // otherwise trigger Done.
    done->setAutoDefault(false);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    chrome->addItem(done, ToolbarPlacement::confirmationAction);

    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("claude-sheet-list"));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(6);
    column->addWidget(claudeSheetSection({m_rows[0].button, m_effortRule, m_rows[1].button}, list));
    m_modelFooter = claudeSheetNote(QStringLiteral("claude-sheet-model-footer"), list);
    m_modelFooter->setText(QStringLiteral("Changes apply to this thread from your next message."));
    column->addWidget(m_modelFooter);
    column->addSpacing(12);
    m_macSection = claudeSheetSection({m_rows[2].button, m_folderRule, m_rows[3].button}, list);
    column->addWidget(m_macSection);
    m_macFooter = claudeSheetNote(QStringLiteral("claude-sheet-folder-footer"), list);
    column->addWidget(m_macFooter);
    m_usage = new ClaudeUsageNow(&claudeSheetUsageSection, clock, list);
    column->addWidget(m_usage);
    column->addStretch(1);

    // The sheet's background shows through the list.
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The list takes the viewport's width, so notes wrap and rows cut their values instead of
    // scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget, which turns this property on for the widget it takes.
    list->setAutoFillBackground(false);

    auto *sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->setSpacing(0);
    sheet->addWidget(chrome);
    sheet->addWidget(scroll, 1);

    // Comes last because it touches the sections, rules, footers and usage widget made above. The
    // rows need their parents by now too: a widget without one would open as a window of its own
    // when shown.
    setClaude(claude);
}

ClaudeThreadSheet::~ClaudeThreadSheet() = default;

ClaudeThreadSheet::Row ClaudeThreadSheet::makeRow(ClaudeControl control)
{
    auto *line = new ClaudeSheetLine(ClaudeSheetLine::Kind::menu);
    auto *button = new ClaudeControlButton(line);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The button speaks for the row with its own name and value; hiding the line keeps the row
    // from being read twice.
    hideFromAccessibility(*line);
    return Row{.control = control,
        .button = button,
        .line = line,
        .menu = attachClaudeMenu(*button, control, *m_claude)};
}

void ClaudeThreadSheet::setClaude(const ComposerClaude &claude)
{
    *m_claude = claude;
    const QList<ClaudeControl> shown = claude::sheetRows(claude);
    // sheetRows picks the rows, while this flag picks the rules, the second section and the
    // footers. The two answers must agree, or a hairline would stand beside a missing row.
    const bool mac = claude::showsMacControls(claude);
    for (const Row &row : m_rows) {
        const bool visible = shown.contains(row.control);
        row.button->setVisible(visible);
        if (!visible)
            continue;
        const ClaudeControlFace face = claude::controlFace(claude, row.control);
        row.line->setLine(face.title, face.value, face.isHot);
        // Drops the first two dash-separated parts and keeps the rest: a-b-c-d becomes
        // claude-sheet-c-d. The chips use the identifier whole, so the same control has a
        // different object name in each place.
        row.button->setObjectName(QStringLiteral("claude-sheet-") + face.identifier.section(u'-', 2));
        row.button->setAccessibleName(face.title);
        row.button->setAccessibleValue(face.accessibilityValue);
        row.button->updateGeometry();
        fillClaudeMenu(*row.menu, claude, row.control);
    }
    m_effortRule->setVisible(mac);
    // The model footer and the folder footer take turns: exactly one of them is set visible.
    m_modelFooter->setVisible(!mac);
    m_macSection->setVisible(mac);
    m_folderRule->setVisible(mac);
    m_macFooter->setVisible(mac);
    m_macFooter->setText(claude.folderExplanation());
    // Usage without readings is passed on as well; claudeSheetUsageSection answers it with null.
    m_usage->setUsage(claude.usage);
}

} // namespace quorell
