#pragma once
// The ODBC API: unixODBC's headers on Linux; on Windows those of the
// system's driver manager, which need <windows.h> first.

#ifdef _WIN32
#include "platform/system/Windows.h"
#endif
#include <sql.h>
#include <sqlext.h>
