#pragma once

#include "ui/signin/SignInScreenServices.h"

#include <QtWidgets/QWidget>

namespace quorell {

// The screen of a person who is not signed in: the ways to sign in. It never
// leaves by itself; the root replaces it once the session is signed in.
class SignedOutView final : public QWidget
{
    Q_OBJECT

public:
    explicit SignedOutView(SignInScreenServices services, QWidget *parent = nullptr);

private:
    SignInScreenServices m_services;
};

} // namespace quorell
