/* Declares base_value, which both frame.c and upper.c build on. */
int base_value(void);
