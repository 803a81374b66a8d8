// Termflash: writes a firmware file into a model-30 terminal.
#include "termflash/termflashdlg.h"
#include "platform/ui/application.h"

#include <QApplication>

// The program is its dialog: it ends when the dialog closes.
class CTermflashApp : public QApplication {
public:
    using QApplication::QApplication;

    int InitInstance()
    {
        CTermflashDlg dlg;
        dlg.exec();
        return 0;
    }
};

int main(int argc, char **argv)
{
    CTermflashApp app(argc, argv);
    platform::ui::setUpApplication(app, QStringLiteral("Termflash"), QStringLiteral("1.0.2.0"));
    return app.InitInstance();
}
