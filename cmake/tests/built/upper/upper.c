/*
 * Adds UPPER_PARTS to base_value: a base of 1 gives 3.
 */
#include "upper/upper.h"
#include "upper/deep/parts.h"
#include "base/logic.h"

int upper_value(void) { return base_value() + UPPER_PARTS; }
