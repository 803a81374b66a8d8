/* Declares upper_value for tool.c and for logic.c under PLANT_INCLUDES. */
int upper_value(void);
