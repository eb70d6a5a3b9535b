#pragma once
// Windows only: UTF-16 texts of the system's calls to and from the UTF-8
// the program keeps, and the errno of a Windows error code
// (FileSystem_windows.cpp).

#include <string>

namespace tabscribe::system {

std::wstring WideText(const std::string& utf8);
std::string Utf8Text(const wchar_t* wide);
// ENOENT, EACCES, ENOSPC, EBADF, or EIO for the rest.
int ErrnoOfWindowsError(unsigned long error);

} // namespace tabscribe::system
