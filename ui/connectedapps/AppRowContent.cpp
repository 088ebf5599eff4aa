/*
 * Builds the widgets of one app row and keeps plain pointers to the parts its users update later.
 * makeLine overwrites content, so an earlier one has to go through clear first.
 */
#include "ui/connectedapps/AppRowContent.h"

#include "models/connectedapps/AppMetadata.h"
#include "ui/connectedapps/ConnectedAppLabel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QWidget>

namespace quorell {

namespace {

QHBoxLayout *appRowLine(QWidget &line)
{
    auto *row = new QHBoxLayout(&line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    return row;
}

} // namespace

QHBoxLayout &AppRowContent::makeLine(QWidget &row)
{
    content = new QWidget(&row);
    return *appRowLine(*content);
}

QWidget *AppRowContent::makeLabelWithDot(const AppMetadata &app)
{
    auto *title = new QWidget;
    QHBoxLayout *row = appRowLine(*title);
    label = new ConnectedAppLabel(app);
    dotHolder = new QWidget;
    row->addWidget(label, 1);
    row->addWidget(dotHolder, 0, Qt::AlignVCenter);
    return title;
}

void AppRowContent::clear()
{
    // Deleted later, since a click inside the content may have led here; without content just the
    // pointers are reset.
    if (content) {
        content->hide();
        content->deleteLater();
    }
    *this = {};
}

} // namespace quorell
