#pragma once
// Helpers of the window tests: answering modal windows without blocking the
// test, environment settings for one test, alias files and SQLite databases.

#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <sqlite3.h>

#include <functional>
#include <optional>
#include <vector>

namespace tabscribe::test {

// Watches for a visible top-level window of type T while it lives and hands
// each one to the answer, which must close it (accept, reject, click). Works
// inside the nested event loop of exec(), so a modal window never blocks.
template <typename T> class TModalAnswer {
public:
    explicit TModalAnswer(std::function<void(T&)> answer) : FAnswer(std::move(answer))
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start(10);
    }
    int Count() const { return FCount; }

private:
    void Poll()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            T* found = qobject_cast<T*>(window);
            if (found && found->isVisible()) {
                ++FCount;
                FAnswer(*found);
                if (found->isVisible()) // an answer that did not close it fails the test, never hangs it
                    static_cast<QDialog*>(found)->reject();
            }
        }
    }

    std::function<void(T&)> FAnswer;
    QTimer FTimer;
    int FCount = 0;
};

// What an answered message box showed.
struct TShownBox {
    QString Text;
    QString Title;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
};

// Records every message box and presses its OK button.
class TMessageBoxCatcher {
public:
    TMessageBoxCatcher()
        : FAnswer([this](QMessageBox& box) {
            Boxes.push_back({box.text(), box.windowTitle(), box.icon(), box.standardButtons()});
            if (QAbstractButton* ok = box.button(QMessageBox::Ok))
                ok->click();
            else
                box.reject();
        })
    {
    }
    std::vector<TShownBox> Boxes;

private:
    TModalAnswer<QMessageBox> FAnswer;
};

// Answers a file dialog as a user does: types the full path into the name
// box and confirms.
inline void TypeIntoFileDialog(QFileDialog& dialog, const QString& path)
{
    QLineEdit* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    if (!name) { // not the widget dialog: the test sees nothing chosen
        dialog.reject();
        return;
    }
    name->setText(path);
    static_cast<QDialog&>(dialog).accept(); // QFileDialog::accept is protected
}

// Sets an environment variable for the lifetime of the object.
class TEnvironmentSetting {
public:
    TEnvironmentSetting(const char* name, const QByteArray& value)
        : FName(name)
        , FOld(qgetenv(name))
        , FHad(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~TEnvironmentSetting()
    {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }
    TEnvironmentSetting(const TEnvironmentSetting&) = delete;
    TEnvironmentSetting& operator=(const TEnvironmentSetting&) = delete;

private:
    const char* FName;
    QByteArray FOld;
    bool FHad;
};

// Creates a SQLite database file and runs the statements in it.
inline void MakeSqliteDatabase(const std::filesystem::path& file, const std::string& statements)
{
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open(file.c_str(), &raw);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
    if (opened != SQLITE_OK)
        throw std::runtime_error("cannot create " + file.string());
    char* error = nullptr;
    if (sqlite3_exec(db.get(), statements.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("SQL failed: " + message);
    }
}

inline QString Q(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

} // namespace tabscribe::test
