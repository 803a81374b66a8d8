/* Declares frame_show for the tool and for helper.h's includers. */
int frame_show(void);
