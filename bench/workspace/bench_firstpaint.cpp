// Time from process start to the first painted frame, for several programs
// started in turn in the same run, seen from outside through the X server:
// the clock starts just before the program is spawned and stops at the first
// X Damage event that covers a whole top-level window the program created and
// mapped, that is when its first complete frame reached the screen (Qt draws
// the whole window on its first exposure). The programs need no hook of their
// own.
//
// Run under Xvfb (no window manager, so nothing else draws):
//   xvfb-run -a -s "-screen 0 1280x800x24" bench_firstpaint --runs 15 \
//       bare=bench/workspace/bare_window quillet=./quillet
// Prints each program's median, minimum and maximum in milliseconds, and
// each median as a ratio of the first program's.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Program
{
    std::string name;
    std::vector<std::string> argv;
    std::vector<double> millis;
};

struct FirstFrame
{
    double millis = -1;
    int width = 0; // size of the first frame
    int height = 0;
};

int ignoreXErrors(Display *, XErrorEvent *)
{
    // A window may be gone before we watch it; that is no failure here.
    return 0;
}

// Starts `program` and waits (at most `timeoutMs`) for its first frame.
FirstFrame measureOnce(Display *display, int damageEvent, const Program &program, int timeoutMs)
{
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);

    std::vector<char *> argv;
    for (const std::string &arg : program.argv)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(errno));
        std::exit(2);
    }

    FirstFrame result;
    std::map<Window, std::pair<int, int>> sizes; // of the windows created
    std::map<Window, bool> mapped;
    std::vector<Damage> damages;
    const int fd = ConnectionNumber(display);
    while (result.millis < 0) {
        if (!XPending(display)) {
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            if (waited.count() >= timeoutMs)
                break;
            pollfd pfd{fd, POLLIN, 0};
            poll(&pfd, 1, int(timeoutMs - waited.count()));
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            // Watched from creation on, before the program can draw into it.
            const XCreateWindowEvent &created = event.xcreatewindow;
            damages.push_back(XDamageCreate(display, created.window, XDamageReportRawRectangles));
            sizes[created.window] = {created.width, created.height};
        } else if (event.type == ConfigureNotify && event.xconfigure.event == root) {
            sizes[event.xconfigure.window] = {event.xconfigure.width, event.xconfigure.height};
        } else if (event.type == MapNotify && event.xmap.event == root) {
            mapped[event.xmap.window] = true;
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
            const auto size = sizes.find(damage.drawable);
            if (mapped[damage.drawable] && size != sizes.end() && damage.area.x == 0 && damage.area.y == 0
                && damage.area.width == size->second.first && damage.area.height == size->second.second) {
                result.millis = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                result.width = damage.area.width;
                result.height = damage.area.height;
            }
        }
    }

    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // The X server tears the program's windows down on its own time; the
    // next program starts only once they are gone, so their teardown cannot
    // touch its windows.
    const Clock::time_point killed = Clock::now();
    while (!sizes.empty() && Clock::now() - killed < std::chrono::seconds(5)) {
        if (!XPending(display)) {
            pollfd pfd{fd, POLLIN, 0};
            poll(&pfd, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.event == root)
            sizes.erase(event.xdestroywindow.window);
    }
    for (const Damage damage : damages)
        XDamageDestroy(display, damage);
    XSelectInput(display, root, NoEventMask);
    XSync(display, True);
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 11;
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        const size_t eq = arg.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "usage: %s [--runs N] NAME=\"PROGRAM [ARG...]\"...\n", argv[0]);
            return 2;
        }
        Program program;
        program.name = arg.substr(0, eq);
        std::istringstream words(arg.substr(eq + 1));
        for (std::string word; words >> word;)
            program.argv.push_back(word);
        programs.push_back(program);
    }
    if (programs.empty()) {
        std::fprintf(stderr, "usage: %s [--runs N] NAME=\"PROGRAM [ARG...]\"...\n", argv[0]);
        return 2;
    }

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display (run under xvfb-run)\n");
        return 2;
    }
    XSetErrorHandler(ignoreXErrors);
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "the X server has no Damage extension\n");
        return 2;
    }

    // One warm-up start each fills the file cache; then the programs take
    // turns, so a slow spell of the machine hits them alike.
    for (const Program &program : programs)
        measureOnce(display, damageEvent, program, 30000);
    for (int run = 0; run < runs; ++run) {
        for (Program &program : programs) {
            const FirstFrame frame = measureOnce(display, damageEvent, program, 30000);
            if (frame.millis < 0) {
                std::fprintf(stderr, "%s painted nothing within 30 s\n", program.name.c_str());
                return 1;
            }
            program.millis.push_back(frame.millis);
            if (run == 0)
                std::printf("%-16s first frame %dx%d\n", program.name.c_str(), frame.width, frame.height);
        }
    }

    const double base = median(programs.front().millis);
    std::printf("%-16s %10s %10s %10s %8s  (%d runs)\n", "program", "median ms", "min ms", "max ms", "ratio", runs);
    for (const Program &program : programs) {
        const auto [lo, hi] = std::minmax_element(program.millis.begin(), program.millis.end());
        const double m = median(program.millis);
        std::printf("%-16s %10.1f %10.1f %10.1f %8.2f\n", program.name.c_str(), m, *lo, *hi, m / base);
    }
    XCloseDisplay(display);
    return 0;
}
