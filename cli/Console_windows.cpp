#include "cli/Console.h"

#include "platform/system/Windows.h"
#include "platform/system/WindowsText.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <io.h>
#include <shellapi.h>

namespace tabscribe {

namespace {

// The first stop request's signal number; 0 while none has arrived.
std::atomic<int> GInterrupt{0};
// The console events seen so far: a second of one kind ends the process.
std::atomic<unsigned> GSeen{0};

// Runs on a thread of its own that Windows starts for the event.
BOOL WINAPI NoteInterrupt(DWORD event)
{
    const unsigned bit = 1u << (event & 31);
    if (GSeen.fetch_or(bit) & bit)
        return FALSE; // the default: the process ends
    const int signal = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
    int none = 0;
    GInterrupt.compare_exchange_strong(none, signal);
    // For a closed window, logoff and shutdown, Windows ends the process
    // when the handler returns: wait a little for the run to stop cleanly.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        ::Sleep(4000);
    return TRUE;
}

} // namespace

void InstallInterruptHandler()
{
    ::SetConsoleCtrlHandler(NoteInterrupt, TRUE);
}

bool InterruptRequested()
{
    return GInterrupt.load() != 0;
}

int InterruptSignal()
{
    return GInterrupt.load();
}

bool StandardInputIsTerminal()
{
    return ::_isatty(::_fileno(stdin));
}

bool StandardErrorIsTerminal()
{
    return ::_isatty(::_fileno(stderr));
}

std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(system::Utf8Text(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

void UseUtf8Console()
{
    ::SetConsoleOutputCP(CP_UTF8);
    ::SetConsoleCP(CP_UTF8);
    // The script on standard output is bytes as they are: no CR before each LF.
    ::_setmode(::_fileno(stdout), 0x8000 /* _O_BINARY */);
}

struct TEchoOff::TSaved {
    DWORD Mode = 0;
};

TEchoOff::TEchoOff()
{
    auto saved = std::make_unique<TSaved>();
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (!::GetConsoleMode(input, &saved->Mode))
        return;
    ::SetConsoleMode(input, saved->Mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    FSaved = std::move(saved);
}

TEchoOff::~TEchoOff()
{
    if (FSaved)
        ::SetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), FSaved->Mode);
}

} // namespace tabscribe
