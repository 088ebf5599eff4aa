#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

class BackendNoticeModel;

// The window's one notice, above every screen, that the backend does not
// answer: said once for the whole app, rather than by each screen's load,
// and gone by itself once a request reaches the backend again. Hidden while
// it answers.
class BackendUnreachableNotice final : public QWidget
{
    Q_OBJECT

public:
    explicit BackendUnreachableNotice(BackendNoticeModel &model, QWidget *parent = nullptr);

private:
    void follow();

    BackendNoticeModel &m_model;
};

} // namespace quorell
