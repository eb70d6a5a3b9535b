#include "format/RegionalSettings.h"
