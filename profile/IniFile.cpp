#include "profile/IniFile.h"
