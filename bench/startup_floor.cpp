// The floor of a start: an empty Qt Widgets window, shown and its pending events handled, then
// the same report over the pipe as the desk gives (startup_bench starts it as "--floor FD").
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--floor") != 0) return 2;
  int fd = std::atoi(argv[2]);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QWidget window;
  window.show();
  app.processEvents();
  struct {
    double splash = 0;
    char ok = 1;
  } report;
  (void)!write(fd, &report, sizeof report);
  _exit(0);
}
