#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/qt/main_window.h"

namespace {

QtMessageHandler qtMessages = nullptr;

const char* environmentOr(const char* name, const char* unset) {
    const char* value = std::getenv(name);
    return value && *value ? value : unset;
}

// Where no window system can be reached (no compositor, no X server, no
// plugin for the one there is), Qt gives up with a fatal message that
// suggests reinstalling and dumps core; the program says what it looked for
// and ends instead.
void noWindowSystem(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) return qtMessages(type, context, message);
    std::fprintf(stderr,
                 "tessary: can't start: no window system to open the window on "
                 "(no Wayland compositor at WAYLAND_DISPLAY=%s and no X server at DISPLAY=%s "
                 "could be used; QT_QPA_PLATFORM=%s)\n",
                 environmentOr("WAYLAND_DISPLAY", "(unset)"), environmentOr("DISPLAY", "(unset)"),
                 environmentOr("QT_QPA_PLATFORM", "(unset)"));
    std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    // The first argument is the picture, whatever it looks like; Qt is given
    // none of the arguments, so a file named like one of its options still opens.
    std::optional<std::string> picture;
    if (argc > 1) picture = argv[1];
    int qtArgc = 1;
    qtMessages = qInstallMessageHandler(noWindowSystem);
    QApplication application(qtArgc, argv);
    qInstallMessageHandler(qtMessages);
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
    // A Wayland session has no such handover in Qt, and Qt 6.4's Wayland
    // plugin, taken down, can wait for ever for its event thread while that
    // waits for the compositor: there the program always ends at once.
    if (!QGuiApplication::clipboard()->ownsClipboard() ||
        QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}
