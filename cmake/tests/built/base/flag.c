/* Calls toolkit_print through its own declaration, without including any header. */
int toolkit_print(void);

int flag_value(void) { return toolkit_print(); }
