#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/qt/main_window.h"

int main(int argc, char** argv) {
    // The first argument is the picture, whatever it looks like; Qt is given
    // none of the arguments, so a file named like one of its options still opens.
    std::optional<std::string> picture;
    if (argc > 1) picture = argv[1];
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    // Task bars put the window with the launcher of this name, and show the
    // same icon in every size drawn for it.
    QGuiApplication::setDesktopFileName(QStringLiteral(TESSARY_APP_ID));
    QIcon icon;
    for (QDirIterator sizes(QStringLiteral(":/icons")); sizes.hasNext();) icon.addFile(sizes.next());
    application.setWindowIcon(icon);

    tessary::MainWindow window;
    window.startUp(picture);
    application.exec();
    // The program ends at once, as Quit promises: a search or a copy still
    // working on its own thread is not waited for, and a picture with
    // unsaved changes is kept already. Only a picture this program still
    // offers on the clipboard goes Qt's long way out, which hands it to a
    // clipboard manager where one runs and leaves at once where none does.
    if (!QGuiApplication::clipboard()->ownsClipboard()) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
