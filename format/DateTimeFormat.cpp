#include "format/DateTimeFormat.h"
