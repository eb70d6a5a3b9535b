#include "app/LoginDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace tabscribe {

TLoginDialog::TLoginDialog(const TLoginRequest& request, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Database Login"));
    setObjectName("LoginDialog");
    lblReason = new QLabel(QString::fromStdString(request.Reason), this);
    lblReason->setWordWrap(true);
    edtUser = new QLineEdit(QString::fromStdString(request.User), this);
    edtUser->setObjectName("edtUser");
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName("edtPassword");
    edtPassword->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(tr("Alias:"), new QLabel(QString::fromStdString(request.Alias), this));
    form->addRow(tr("User name:"), edtUser);
    form->addRow(tr("Password:"), edtPassword);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblReason);
    layout->addLayout(form);
    layout->addWidget(buttons);
    (request.User.empty() ? edtUser : edtPassword)->setFocus();
}

TLogin TLoginDialog::Login() const
{
    return {edtUser->text().toStdString(), edtPassword->text().toStdString()};
}

void InstallWindowLoginPrompt(QWidget* parent)
{
    SetLoginPrompt([window = QPointer<QWidget>(parent)](const TLoginRequest& request) -> std::optional<TLogin> {
        TLoginDialog dialog(request, window);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        TLogin login = dialog.Login();
        dialog.edtPassword->clear();
        return login;
    });
}

} // namespace tabscribe
