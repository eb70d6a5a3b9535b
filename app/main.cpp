// The program's entry: the application object with its title, the main
// window, and the event loop until the window is closed.
//
// TABSCRIBE_ALIASES names the alias file to read instead of the default
// ones. The last choices are kept in ~/.config/tabscribe/window.ini (under
// $XDG_CONFIG_HOME when set). TABSCRIBE_SCREENSHOT=<file.png> draws the opened window into that
// picture and ends the program (used for the documentation).

#include "app/ErrorBox.h"
#include "app/LoginDialog.h"
#include "app/TabscribeForm.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdlib>

namespace {

void ScheduleScreenshot(QWidget& window, const QString& fileName)
{
    QTimer::singleShot(300, &window, [&window, fileName] {
        const bool saved = window.grab().save(fileName, "PNG");
        QCoreApplication::exit(saved ? 0 : 1);
    });
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(tabscribe::kApplicationTitle);

    tabscribe::TTabscribeForm window;
    tabscribe::InstallWindowLoginPrompt(&window);
    const char* screenshot = std::getenv("TABSCRIBE_SCREENSHOT");
    // The documentation's picture shows the choices of a first start.
    if (!screenshot || !*screenshot)
        window.RememberChoicesIn(tabscribe::TTabscribeForm::DefaultSettingsFile());
    window.show();
    if (screenshot && *screenshot)
        ScheduleScreenshot(window, QString::fromLocal8Bit(screenshot));
    return application.exec();
}
