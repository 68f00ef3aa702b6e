// The baseline program: a bare QMainWindow, started the way app/main.cpp
// starts VARNOK, built with the same compiler, flags and Qt. With --text the
// window shows one line of text, so that the program pays Qt's one-time cost
// of text (fontconfig set-up, a font, its glyphs) as every real window does.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <cstring>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        window.setCentralWidget(new QLabel("PLOT ALL BANDS", &window));
    window.show();
    return app.exec();
}
