#include "platform/Driver.h"
