#pragma once
// libmdb's header, for C++: mdbtools.h includes glib.h inside its extern "C"
// block, where glib's C++ parts cannot stand, so glib comes first.

#include <glib.h>
#include <mdbtools.h>
