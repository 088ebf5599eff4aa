/*
 * Shows one row in either of two states, granted or not, and passes a click on its button on as
 * setUpClicked; opening a folder panel is left to whoever listens.
 */
#include "ui/aiconnections/SetUpLocalAccessRow.h"

#include "viewmodels/aiconnections/DetectionTexts.h"

#include <QtWidgets/QPushButton>

namespace quorell {

SetUpLocalAccessRow::SetUpLocalAccessRow(const QString &label, QString notFoundSubtitle, QString grantedSubtitle,
    QWidget *parent)
    : DetectionRow(parent)
    , m_notFoundSubtitle(std::move(notFoundSubtitle))
    , m_grantedSubtitle(std::move(grantedSubtitle))
{
    setObjectName(QStringLiteral("SetUpLocalAccessRow"));
    setTitle(label);
    m_setUp = addButton(QString(), QStringLiteral("SetUpLocalAccessButton"));
    connect(m_setUp, &QPushButton::clicked, this, &SetUpLocalAccessRow::setUpClicked);
    // Starts the row as not granted, which also gives the still empty button its text. m_setUp
    // must exist by now, because showGrantedPath writes to it.
    showGrantedPath(std::nullopt);
}

void SetUpLocalAccessRow::showGrantedPath(const std::optional<QString> &grantedPath)
{
    if (grantedPath)
        setSymbol(QStringLiteral("checkmark.circle"), StoneColor::textTertiary);
    else
        setSymbol(QStringLiteral("questionmark.circle"), StoneColor::textSecondary);
    setSubtitle(detectiontexts::setUpRowSubtitle(grantedPath, m_notFoundSubtitle, m_grantedSubtitle));
    m_setUp->setText(grantedPath ? QStringLiteral("Change Folder") : QStringLiteral("Set Up Access"));
}

} // namespace quorell
