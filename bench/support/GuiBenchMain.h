#pragma once

#include "ui/QtUiServices.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Runs the registered benchmarks inside a QApplication with the real UI
// services, with a settings folder of its own so the user's recent-file
// list stays untouched.
inline int runGuiBenchmarks(int argc, char **argv)
{
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    QtUiServices services;
    setUiServices(&services);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setUiServices(nullptr);
    return 0;
}
