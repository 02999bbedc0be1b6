// The yardstick for start-up time: a bare main window with one QScintilla
// child, as small as a Qt program with the same widget can be. bench_firstpaint
// starts it side by side with quillet.

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QsciScintilla(&window));
    // The frame's size at 96 dpi, so both paint the same area.
    window.resize(792, 510);
    window.show();
    return app.exec();
}
