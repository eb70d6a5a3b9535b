#pragma once
// The window's database login: a small modal dialog with the alias, the
// reason the driver gives, a user name and a password (never echoed). It is
// installed as the drivers' login prompt while the window runs.

#include "platform/odbc/LoginPrompt.h"

#include <QDialog>

class QLineEdit;
class QLabel;

namespace tabscribe {

class TLoginDialog : public QDialog {
    Q_OBJECT

public:
    TLoginDialog(const TLoginRequest& request, QWidget* parent);

    TLogin Login() const;

    QLineEdit* edtUser;
    QLineEdit* edtPassword;
    QLabel* lblReason;
};

// Makes every later login request of a driver show a TLoginDialog over the
// given window; Cancel gives no login.
void InstallWindowLoginPrompt(QWidget* parent);

} // namespace tabscribe
