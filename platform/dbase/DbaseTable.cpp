#include "platform/folder/TableFiles.h"
