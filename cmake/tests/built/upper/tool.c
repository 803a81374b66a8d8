/*
 * Exits with 0 when upper_value plus frame_show is positive, otherwise 1.
 */
#include "upper/upper.h"
#include "base/ui/frame.h"

int main(void) { return upper_value() + frame_show() > 0 ? 0 : 1; }
