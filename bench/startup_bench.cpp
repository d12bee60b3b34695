// From process start to the shown desk, without the splash wait: the benchmark starts this same
// program as a child that runs the desk and reports over a pipe as soon as the desk is shown.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "desk/desk_main.h"
#include "platform/qt/qt_platform.h"

namespace {

std::string selfPath;

int RunChild(int argc, char** argv, int fd) {
  quend::QtPlatform platform(argc, argv);
  quend::DeskOptions options;
  options.splashWait = false;
  options.onRunning = [&] {
    platform.ProcessMessages();  // the window is mapped and painted
    char ok = 1;
    (void)!write(fd, &ok, 1);
    _exit(0);
  };
  return quend::RunDesk(platform, options);
}

// A program directory of its own: this program (which runs the desk as its child), the bundles
// and the holiday library of the build, and every data file present, so that no "Datei fehlt"
// message waits for a click.
std::string InstallProgramDir(const std::string& dir) {
  namespace fs = std::filesystem;
  fs::path self = selfPath;
  fs::path program = dir + "/startup_bench";
  fs::copy_file(self, program, fs::copy_options::overwrite_existing);
  fs::path built = self.parent_path().parent_path() / "programm";
  for (const char* f : {"bitmaps.rcc", "quend.hlp", "libfeier.so"})
    if (fs::exists(built / f))
      fs::copy_file(built / f, dir + "/" + f, fs::copy_options::overwrite_existing);
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::string year = std::to_string(tm.tm_year + 1900);
  for (std::string f :
       {std::string("kartei.dat"), std::string("bemerk.dat"), std::string("kalend.dat"),
        std::string("morekal.dat"), std::string("kalbem.dat"), std::string("bibo.dat"),
        "poe" + year + ".dat", "poa" + year + ".dat"})
    std::ofstream(dir + "/" + f, std::ios::app);
  return program.string();
}

void BM_StartToShownDesk(benchmark::State& state) {
  std::string root = (std::filesystem::temp_directory_path() / "quend-bench-XXXXXX").string();
  if (!mkdtemp(root.data())) {
    state.SkipWithError("mkdtemp");
    return;
  }
  std::string config = root + "/config";
  std::filesystem::create_directory(config);
  std::filesystem::create_directory(root + "/programm");
  std::string program = InstallProgramDir(root + "/programm");
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  if (!getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("pipe");
      break;
    }
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      execl(program.c_str(), program.c_str(), "--child", fd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char ok = 0;
    ssize_t n = read(fds[0], &ok, 1);
    auto shown = std::chrono::steady_clock::now();
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (n != 1) {
      state.SkipWithError("the desk did not start");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_StartToShownDesk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
    int fd = std::atoi(argv[2]);
    int childArgc = 1;
    return RunChild(childArgc, argv, fd);
  }
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  selfPath = n > 0 ? std::string(buf, n) : argv[0];
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
