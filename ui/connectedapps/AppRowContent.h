#pragma once

class QHBoxLayout;
class QWidget;

namespace quorell {

class ConnectAppControl;
class ConnectedAppLabel;
class OpensDetailsRow;
class StatusDot;
struct AppMetadata;

// The content of a connected app's row, made again whenever the row changes
// form, and the parts of it that the rows of the connected apps pane and of
// a wyrle's Connections page both keep; null where the form has none.
struct AppRowContent
{
    QWidget *content = nullptr;
    ConnectedAppLabel *label = nullptr;
    ConnectAppControl *connect = nullptr;
    OpensDetailsRow *details = nullptr;
    QWidget *dotHolder = nullptr;
    StatusDot *dot = nullptr;

    // A new content under row, its parts side by side: the label first.
    QHBoxLayout &makeLine(QWidget &row);
    // A details row's title: the app's label, and a holder for its dot after it.
    QWidget *makeLabelWithDot(const AppMetadata &app);
    // Hides the content, deletes it later and forgets every part.
    void clear();
};

} // namespace quorell
