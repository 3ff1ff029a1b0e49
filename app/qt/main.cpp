#include <QApplication>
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

    tessary::MainWindow window;
    window.startUp(picture);
    application.exec();
    return 0;
}
