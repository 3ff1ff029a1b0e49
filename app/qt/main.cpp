#include <QApplication>
#include <QMainWindow>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Tessary 0.9a");
    auto* canvas = new QWidget(&window);
    canvas->setFixedSize(640, 480);
    canvas->setStyleSheet("background: white");
    window.setCentralWidget(canvas);
    window.show();
    return app.exec();
}
