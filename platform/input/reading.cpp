#include "platform/input/reading.h"
