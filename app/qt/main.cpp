#include <QApplication>
#include <QDirIterator>
#include <QIcon>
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
    return 0;
}
