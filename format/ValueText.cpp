#include "format/ValueText.h"
