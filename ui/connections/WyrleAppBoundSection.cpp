/*
 * Draws a section through two callbacks: refresh() asks shown() for a text, compares it with the
 * last one, and on a difference replaces the whole section widget with one filled by build().
 */
#include "ui/connections/WyrleAppBoundSection.h"

#include "ui/settings/SettingsForm.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

WyrleAppBoundSection::WyrleAppBoundSection(const QString &header, Parts parts, QWidget *parent)
    : QWidget(parent)
    , m_header(header)
    , m_parts(std::move(parts))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    refresh();
}

WyrleAppBoundSection::~WyrleAppBoundSection() = default;

void WyrleAppBoundSection::refresh()
{
    const QString shown = m_parts.shown();
    // m_section is tested too, so an empty first text still builds a section.
    if (m_section && shown == m_shown)
        return;
    m_shown = shown;
    // Later: a button of the old rows may be what led here.
    if (m_section) {
        m_section->hide();
        m_section->deleteLater();
    }
    m_section = new SettingsFormSection(m_header, {}, this);
    m_parts.build(*m_section);
    layout()->addWidget(m_section);
}

} // namespace quorell
