#include <QApplication>
#include <optional>
#include <string>

#include "app/qt/main_window.h"
#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"

int main(int argc, char** argv) {
    // The first argument is the picture, whatever it looks like; Qt is given
    // none of the arguments, so a file named like one of its options still opens.
    std::optional<std::string> picture;
    if (argc > 1) picture = argv[1];
    int qtArgc = 1;
    QApplication application(qtArgc, argv);

    // Before the first open: readers are tried in the order registered.
    tessary::registerJpegReader();
    tessary::registerPngReader();
    tessary::registerJpegWriter();
    tessary::registerPngWriter();

    tessary::MainWindow window;
    window.startUp(picture);
    application.exec();
    return 0;
}
