/*
 * Lays out an app's badge, name and quiet line, and keeps the quiet line's colour right on two
 * paths: setQuietLine inks it for a new text and broken state, and the colour-scheme follower inks
 * it for a new scheme. Both end in inkQuietLine, which reads m_broken.
 */
#include "ui/connectedapps/ConnectedAppLabel.h"

#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/ProviderLogoBadge.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

ConnectedAppLabel::ConnectedAppLabel(const AppMetadata &app, QWidget *parent)
    : QWidget(parent)
    , m_name(app.name)
    , m_quietLine(new QLabel)
{
    setObjectName(QStringLiteral("connectedAppLabel"));
    auto *name = new QLabel(app.name);
    name->setTextFormat(Qt::PlainText);
    name->setFont(appBody(this));
    m_quietLine->setObjectName(QStringLiteral("connectedAppQuietLine"));
    m_quietLine->setTextFormat(Qt::PlainText);
    m_quietLine->setFont(appFootnote(this));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(name);
    lines->addWidget(m_quietLine);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new ProviderLogoBadge(app.logoAsset, 28), 0, Qt::AlignVCenter);
    row->addLayout(lines);
    row->addStretch(1);
    followColorScheme(*m_quietLine, [this](ColorScheme scheme) { inkQuietLine(scheme); });
    // The app's own gives text stands until a caller sets another line.
    setQuietLine(app.gives, false);
}

void ConnectedAppLabel::setQuietLine(const QString &quietLine, bool broken)
{
    m_quietLine->setText(quietLine);
    m_broken = broken;
    // Name and line are joined for assistive tools: "Figma" and "Not connected" become "Figma, Not
    // connected".
    setAccessibleName(m_name + QStringLiteral(", ") + quietLine);
    // m_broken has to be set before this, as the ink is chosen from it.
    inkQuietLine(colorSchemeOf(palette()));
}

QString ConnectedAppLabel::quietLine() const
{
    return m_quietLine->text();
}

void ConnectedAppLabel::inkQuietLine(ColorScheme scheme)
{
    // Changes a copy, so that the palette's other roles stay as they are.
    QPalette palette = m_quietLine->palette();
    palette.setColor(QPalette::WindowText,
        stoneColor(m_broken ? StoneColor::error : StoneColor::textSecondary, scheme));
    m_quietLine->setPalette(palette);
}

} // namespace quorell
