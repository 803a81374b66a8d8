/* Calls toolkit_warning through its own declaration, without including any header. */
int toolkit_warning(void);

int file_value(void) { return toolkit_warning(); }
