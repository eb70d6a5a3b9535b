#include "profile/DefinitionFile.h"
