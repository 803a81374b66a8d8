// Horadesk, the management program.
#include "desk/app/register_screens.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerAllScreens();
    return 0;
}
