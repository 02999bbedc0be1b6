#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

// Runs a GUI test headless, with settings and state folders of its own, so
// no test touches the user's settings or recovery copies or needs a display.
#define QUILLET_GUI_TEST_MAIN(TestClass)                                   \
    int main(int argc, char **argv)                                        \
    {                                                                      \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                \
            qputenv("QT_QPA_PLATFORM", "offscreen");                       \
        QTemporaryDir configHome;                                          \
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());       \
        QTemporaryDir stateHome;                                           \
        qputenv("XDG_STATE_HOME", stateHome.path().toLocal8Bit());         \
        QApplication app(argc, argv);                                      \
        TestClass test;                                                    \
        return QTest::qExec(&test, argc, argv);                            \
    }
