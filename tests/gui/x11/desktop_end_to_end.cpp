// The desktop program as a user meets it, under a real X server: a private
// Xvfb on a free display, the real `quillet LOG`, and real input events (the
// XTest extension moves the pointer and presses its button; closing the main
// window is the window system's WM_DELETE_WINDOW message). It decodes the chat
// of a player, opens the server variables and cancels their scan in the
// progress dialog, which must stand above the window it works for, closes that
// window and the main window, and then the program must have ended within
// 10 seconds with status 0.
//
//   desktop_end_to_end QUILLET XVFB
//
// Places of controls are the layout's, in twips, at 15 twips a pixel (96 DPI,
// what Qt takes on an X server without an Xft.dpi setting).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

int Px(int twips) { return (twips + 7) / 15; }

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "desktop_end_to_end: %s\n", what.c_str());
  throw std::runtime_error(what);
}

// A child process started here; killed (by its id) if still running at the end.
struct Child {
  pid_t pid = -1;
  ~Child() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

pid_t Spawn(const std::vector<std::string>& args, const std::string& display) {
  const pid_t pid = ::fork();
  if (pid < 0) Fail("fork failed");
  if (pid == 0) {
    if (!display.empty()) {
      ::setenv("DISPLAY", display.c_str(), 1);
      ::setenv("QT_QPA_PLATFORM", "xcb", 1);
      ::unsetenv("WAYLAND_DISPLAY");
    }
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, STDOUT_FILENO);
      if (display.empty()) ::dup2(null, STDERR_FILENO);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return done();
}

// A private X server on the first display number that is free.
Display* StartXvfb(const std::string& xvfb, Child& server, std::string& name) {
  for (int n = 120; n < 220; ++n) {
    const std::string number = std::to_string(n);
    if (std::filesystem::exists("/tmp/.X11-unix/X" + number) || std::filesystem::exists("/tmp/.X" + number + "-lock")) {
      continue;
    }
    name = ':';
    name += number;
    server.pid = Spawn({xvfb, name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, "");
    Display* display = nullptr;
    bool exited = false;
    WaitFor(
        [&] {
          int status = 0;
          if (::waitpid(server.pid, &status, WNOHANG) == server.pid) exited = true;
          if (exited) return true;
          display = XOpenDisplay(name.c_str());
          return display != nullptr;
        },
        10s);
    if (display != nullptr) return display;
    if (exited) {
      server.pid = -1;  // the number was taken meanwhile: the next one
      continue;
    }
    Fail("Xvfb did not start on " + name);
  }
  Fail("no free display number");
}

struct Window {
  ::Window id = 0;
  int x = 0, y = 0;  // top-left corner on the screen
  int stack = -1;    // place in the stacking order, higher is above
};

// The viewable top-level window whose title contains `title`.
Window FindWindow(Display* d, const std::string& title) {
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  Window found;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return found;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    XTextProperty property;
    if (!XGetWMName(d, children[i], &property) || property.value == nullptr) continue;
    const std::string name(reinterpret_cast<const char*>(property.value), property.nitems);
    XFree(property.value);
    if (name.find(title) == std::string::npos) continue;
    ::Window ignored = 0;
    found.id = children[i];
    found.stack = static_cast<int>(i);
    XTranslateCoordinates(d, children[i], root, 0, 0, &found.x, &found.y, &ignored);
  }
  if (children != nullptr) XFree(children);
  return found;
}

Window AwaitWindow(Display* d, const std::string& title, std::chrono::milliseconds limit = 20s) {
  Window w;
  if (!WaitFor([&] { return (w = FindWindow(d, title)).id != 0; }, limit)) Fail("no window \"" + title + "\"");
  return w;
}

// Waits until no window of that title has been viewable for `quiet`.
void AwaitGone(Display* d, const std::string& title, std::chrono::milliseconds limit = 60s,
               std::chrono::milliseconds quiet = 500ms) {
  auto quietSince = Clock::now();
  const bool gone = WaitFor(
      [&] {
        if (FindWindow(d, title).id != 0) quietSince = Clock::now();
        return Clock::now() - quietSince > quiet;
      },
      limit);
  if (!gone) Fail("the window \"" + title + "\" stays");
}

// A press and release of the first button at a place inside `w`, given in
// twips from its top-left corner.
void Click(Display* d, const Window& w, int leftTwips, int topTwips) {
  XTestFakeMotionEvent(d, -1, w.x + Px(leftTwips), w.y + Px(topTwips), CurrentTime);
  XSync(d, False);
  std::this_thread::sleep_for(50ms);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XSync(d, False);
  std::this_thread::sleep_for(30ms);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XSync(d, False);
  std::this_thread::sleep_for(100ms);
}

// What a window manager's close button sends.
void AskToClose(Display* d, const Window& w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w.id;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w.id, False, NoEventMask, &e);
  XSync(d, False);
}

// A log in a folder named like a server's: three players who talk, and many
// server variables, so that their scan runs long enough to be cancelled.
std::string WriteLog(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / "L1018001.log";
  std::ofstream out(path, std::ios::binary);
  const std::string at = "L 10/18/2007 - 16:41:02: ";
  out << "L 10/18/2007 - 16:40:12: Log file started (file \"logs/L1018001.log\") (game \"cstrike\")\n"
      << at << "\"Ann<4><STEAM_0:1:99><CT>\" say \"hello all\"\n"
      << at << "\"Bob<12><STEAM_0:0:7><CT>\" say \"nice shot\"\n"
      << at << "\"Nadia<3><STEAM_0:1:1234><TERRORIST>\" say_team \"rush b\"\n";
  std::string block;
  for (int i = 0; i < 1000; ++i) block += at + "Server cvar \"sv_var" + std::to_string(i) + "\" = \"1\"\n";
  for (int i = 0; i < 1200; ++i) out << block;
  return path.string();
}

int Run(const std::string& quillet, const std::string& xvfb) {
  char folderTemplate[] = "/tmp/quillet-end-to-end-XXXXXX";
  if (::mkdtemp(folderTemplate) == nullptr) Fail("no temporary folder");
  const std::filesystem::path scratch(folderTemplate);
  struct Remove {
    std::filesystem::path path;
    ~Remove() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } remove{scratch};
  const std::string log = WriteLog(scratch / "logs");

  Child server;
  std::string displayName;
  Display* d = StartXvfb(xvfb, server, displayName);
  // A window may go between the listing of the windows and a look at it
  // (the progress dialog closing): the look then fails and the window is
  // passed over, where Xlib's own handler would end this program and leave
  // the server and the program running.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(d, &event, &error, &major, &minor)) Fail("the X server has no XTest");

  Child app;
  app.pid = Spawn({quillet, log}, displayName);
  const Window main = AwaitWindow(d, "Quillet");
  AwaitGone(d, "Progress", 60s, 1500ms);  // the players have been found

  // Decode the chat of the first player (Ann).
  Click(d, main, 9255 + 600, 105 + 120);
  Click(d, main, 10950 + 675, 4560 + 157);
  AwaitGone(d, "Progress");

  // Server Vars: the progress dialog stands above the new window; Cancelar.
  Click(d, main, 9255 + 135 + 712, 4935 + 210 + 120);
  const Window progress = AwaitWindow(d, "Progress", 10s);
  const Window vars = AwaitWindow(d, "SERVER VARS", 10s);
  if (FindWindow(d, "Progress").id != 0 && FindWindow(d, "Progress").stack < FindWindow(d, "SERVER VARS").stack) {
    Fail("the progress dialog is under the window it works for");
  }
  Click(d, progress, 3765 + 472, 1020 + 120);
  AwaitGone(d, "Progress");
  Click(d, vars, 7395 + 600, 7455 + 157);  // Close
  AwaitGone(d, "SERVER VARS", 10s);

  // Closing the main window shows the credits, then the program ends.
  AskToClose(d, main);
  const auto closed = Clock::now();
  int status = 0;
  const bool ended = WaitFor([&] { return ::waitpid(app.pid, &status, WNOHANG) == app.pid; }, 10s);
  if (!ended) Fail("the program still runs 10 s after its main window was closed");
  app.pid = -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("the program ended with status " + std::to_string(status));
  std::printf("quillet ended %.1f s after its main window was closed, status 0\n",
              std::chrono::duration<double>(Clock::now() - closed).count());
  XCloseDisplay(d);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: desktop_end_to_end QUILLET XVFB\n");
    return 2;
  }
  try {
    return Run(argv[1], argv[2]);
  } catch (const std::exception&) {
    return 1;
  }
}
