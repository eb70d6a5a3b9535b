#pragma once
// The command line's login prompt: asks on the terminal (the password
// without echo). Without a terminal on standard input it asks nothing, so
// that the driver's message says how to give the password instead.

namespace tabscribe {

void InstallTerminalLoginPrompt();

} // namespace tabscribe
