/* A logic header that reaches the windows: the sources that include it never name them. */
#include "base/ui/frame.h"
#include <toolkit.h>
