#include "app/ErrorBox.h"

#include "export/ExportRun.h"
#include "platform/Errors.h"

#include <QMessageBox>

namespace tabscribe {

void ShowException(QWidget* parent, const std::exception& failure)
{
    QMessageBox box(QMessageBox::Critical, kApplicationTitle, QString::fromStdString(MessageForUser(failure.what())),
                    QMessageBox::Ok, parent);
    box.setObjectName("ErrorBox");
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ShowWarning(QWidget* parent, const std::string& text)
{
    QMessageBox box(QMessageBox::Warning, kApplicationTitle, QString::fromStdString(text), QMessageBox::Ok, parent);
    box.setObjectName("WarningBox");
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void RunCommand(QWidget* parent, const std::function<void()>& command)
{
    try {
        command();
    } catch (const EAbort&) {
        // A deliberate, silent end.
    } catch (const std::exception& failure) {
        ShowException(parent, failure);
    }
}

} // namespace tabscribe
