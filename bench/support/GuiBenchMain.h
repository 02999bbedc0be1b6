#pragma once

#include "ui/QtUiServices.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Runs the registered benchmarks inside a QApplication with the real UI
// services, with settings and state folders of their own so the user's
// recent-file list and recovery copies stay untouched.
inline int runGuiBenchmarks(int argc, char **argv)
{
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QTemporaryDir stateHome;
    qputenv("XDG_STATE_HOME", stateHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    QtUiServices services;
    setUiServices(&services);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setUiServices(nullptr);
    return 0;
}
