/* In a subfolder that no build file names. */
#define UPPER_PARTS 2
