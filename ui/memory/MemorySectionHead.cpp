/*
 * Lays out a section's title, add button and note once, then lets refresh() copy the view state
 * into them. The widget keeps no section data of its own: clicks go to the state's parts, and
 * their effect appears here only when refresh() runs again. The state is held by reference, so it
 * must outlive the widget.
 */
#include "ui/memory/MemorySectionHead.h"

#include "ui/design/AccessibleHeading.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/memory/MemoryLoadFailedLine.h"
#include "ui/memory/MemoryRowParts.h"
#include "viewmodels/memory/MemoryPagesViewState.h"
#include "viewmodels/memory/MemorySectionHeads.h"

#include <QtGui/QFontInfo>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

MemorySectionHead::MemorySectionHead(MemoryPagesViewState &state, MemorySection section, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_section(section)
{
    setObjectName(QStringLiteral("memory-section-head"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 8);
    column->setSpacing(4);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    m_title = memoryLabel(m_section.title(), appHeadline(this), StoneColor::text, this);
    markAsAccessibleHeading(*m_title);
    titleRow->addWidget(m_title, 1, Qt::AlignVCenter);
    // QFontInfo gives the size in pixels even when the font was set in points, where
    // QFont::pixelSize() would return -1.
    const int plusSide = QFontInfo(appBody(this)).pixelSize();
    m_add = new PlainTextButton(QStringLiteral("Add"),
        {.ink = StoneColor::textTertiary,
            .symbol = QStringLiteral("plus"),
            .symbolSide = plusSide,
            .spacing = 8,
            .padding = QMargins(8, 4, 8, 4)},
        this);
    m_add->setFont(appBody(this));
    m_add->setObjectName(QStringLiteral("memory-add-heading"));
    m_add->setAccessibleName(QStringLiteral("Add to ") + m_section.title());
    m_add->setMinimumHeight(28);
    connect(m_add, &QAbstractButton::clicked, this, [this] { m_state.adding().openAddEditor(m_section); });
    titleRow->addWidget(m_add, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);

    m_note = memoryLabel({}, appFootnote(this), StoneColor::textTertiary, this);
    column->addWidget(m_note);
    // Made for "About me" alone; for other sections both pointers stay null. The section is const,
    // so the same test in refresh() is enough to guard their use.
    if (m_section.isAboutMe()) {
        m_spinner = new SmallSpinner(this);
        column->addWidget(m_spinner);
        m_failed = new MemoryLoadFailedLine([this] { m_state.heads().retryLoad(std::nullopt); }, this);
        column->addWidget(m_failed);
    }
    // Comes last because it touches the widgets made above.
    refresh();
}

void MemorySectionHead::refresh()
{
    const QString note = m_state.heads().sectionNote(m_section);
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
    const bool loading = m_state.heads().aboutMeLoading(m_section);
    m_add->setVisible(!loading);
    m_add->setEnabled(m_state.heads().addHeadingEnabled(m_section));
    if (m_section.isAboutMe()) {
        const bool failed = m_state.heads().aboutMeLoadFailed();
        m_failed->setVisible(failed);
        // A failure wins over loading: if both are reported, the failed line shows and the spinner
        // does not.
        m_spinner->setVisible(!failed && loading);
    }
    // Moved here once, when the heading becomes the focus.
    const bool focused = m_state.headingFocus() == m_section;
    // Only the step from unfocused to focused moves the focus. With the states false, true, true,
    // the second refresh moves it and the third leaves it, so a user who has since gone elsewhere
    // is not pulled back.
    if (focused && !m_hadHeadingFocus)
        m_title->setFocus(Qt::OtherFocusReason);
    m_hadHeadingFocus = focused;
}

} // namespace quorell
