#pragma once
// The program's one failure handler: every command and the window's creation
// run through RunCommand, and a failure ends up in a single message box
// (the message with its full stop rule, the program's title as caption, the
// error icon and an OK button). EAbort shows nothing.

#include <exception>
#include <functional>
#include <string>

class QWidget;

namespace tabscribe {

inline constexpr const char* kApplicationTitle = "BDE Tabscribe 1.0";

// Shows the failure's message box, modal, and returns when it is closed.
void ShowException(QWidget* parent, const std::exception& failure);

// Shows a warning (the warning icon, the program's title, an OK button),
// modal, and returns when it is closed.
void ShowWarning(QWidget* parent, const std::string& text);

// Runs the command; a failure is shown (or, for EAbort, swallowed) and the
// call returns normally, so no exception ever reaches Qt's event loop.
void RunCommand(QWidget* parent, const std::function<void()>& command);

} // namespace tabscribe
