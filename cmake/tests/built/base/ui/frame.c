/*
 * Adds toolkit_warning to base_value, joining the toolkit and the logic.
 */
#include "base/ui/frame.h"
#include "base/logic.h"

#include <toolkit.h>

int frame_show(void) { return base_value() + toolkit_warning(); }
