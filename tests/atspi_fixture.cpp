// A window with one control a screen reader cannot name, for the test that
// shows the accessibility walk would catch a control that lost its name.
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Fixture with a nameless box");
    auto *column = new QVBoxLayout(&window);
    auto *named = new QLineEdit(&window);
    named->setAccessibleName("Named box");
    column->addWidget(named);
    column->addWidget(new QLineEdit(&window)); // no name, no label
    window.show();
    return app.exec();
}
