#include "base/logic.h"

#if defined(PLANT_INCLUDES)
#define LATER "upper/upper.h"
#include LATER
#include "upper/deep/parts.h"
#include "base/helper.h"
#endif

#if defined(PLANT_SYMBOLS)
/* Written here, so no header says where they come from. */
int upper_value(void);
int frame_show(void);
int toolkit_warning(void);
int base_value(void) { return upper_value() + frame_show() + toolkit_warning(); }
#else
int base_value(void) { return 1; }
#endif
