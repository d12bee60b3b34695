// What a user waits for: from the process start to the desk that answers input, at full size
// (5000 cards with notes, 5000 days with eight appointments, notes and extra lines, a full
// quend.ini). The benchmark starts this same program as a child that runs the desk and reports
// over a pipe once the shown desk has handled its pending events (and, with the splash, how long
// the picture stood). Three kinds of start: the indexes saved by an orderly end, the start after a
// crash (both indexes rebuilt), and the start with both defragmentations due; each with
// Startbild=0 (no picture, the due work after the desk takes input) and Startbild=1 (the picture
// and its wait). Every start is paired with the floor: an empty Qt Widgets window started the
// same way, right before it.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "desk/desk_main.h"
#include "full_size_data.h"
#include "platform/qt/qt_platform.h"
#include "shared/ini_file.h"
#include "shared/save_file.h"
#include "shared/settings.h"

namespace {

using namespace quend;
using quend::bench::Require;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string selfPath;

struct Report {
  double splash = 0;  // seconds from the picture shown to the picture gone
  char ok = 0;
};

// The desk with a platform that notes how long its splash stood.
class TimedPlatform : public QtPlatform {
 public:
  using QtPlatform::QtPlatform;
  Rect ShowSplash(const std::string& bundle, const std::string& picture) override {
    Rect r = QtPlatform::ShowSplash(bundle, picture);
    shown = Clock::now();
    return r;
  }
  void HideSplash() override {
    gone = Clock::now();
    QtPlatform::HideSplash();
  }
  Clock::time_point shown{}, gone{};
};

int RunChild(int argc, char** argv, int fd) {
  alarm(60);  // a start that waits for a click ends here, and the benchmark reports it
  TimedPlatform platform(argc, argv);
  DeskOptions options;
  options.onRunning = [&] {
    platform.ProcessMessages();  // the window is mapped and painted
    Report r;
    r.ok = platform.gone != Clock::time_point{} ? 1 : 2;
    r.splash = std::chrono::duration<double>(platform.gone - platform.shown).count();
    (void)!write(fd, &r, sizeof r);
    _exit(0);
  };
  return RunDesk(platform, options);
}

std::string Today(int daysBack) {
  DateText d = TodayText(SystemClock());
  AddDays(d, -daysBack);
  return d.str();
}

constexpr int kFullDaysBack = bench::kFullDays + 2;

enum class Kind { kSavedIndexes, kAfterCrash, kDefragDue };

// A program directory of its own: this program (which runs the desk as its child), the bundles
// and the holiday library of the build, and every data file present, so that no "Datei fehlt"
// message waits for a click.
class Installation {
 public:
  Installation() {
    std::string tmpl = (fs::temp_directory_path() / "quend-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) abort();
    root_ = tmpl;
    config_ = root_ + "/config/";
    dir_ = root_ + "/programm/";
    fs::create_directory(config_);
    fs::create_directory(dir_);
    runtime_ = root_ + "/run";
    fs::create_directory(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all);
    fs::path self = selfPath;
    program_ = dir_ + "startup_bench";
    fs::copy_file(self, program_, fs::copy_options::overwrite_existing);
    // The floor is a program of its own, so that it maps only what a Qt Widgets program maps.
    floor_ = dir_ + "startup_floor";
    fs::copy_file(self.parent_path() / "startup_floor", floor_,
                  fs::copy_options::overwrite_existing);
    fs::path built = self.parent_path().parent_path() / "programm";
    for (const char* f : {"bitmaps.rcc", "quend.hlp", "libfeier.so", "libquendton.so", "alarm.wav"})
      if (fs::exists(built / f))
        fs::copy_file(built / f, dir_ + f, fs::copy_options::overwrite_existing);
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::string year = std::to_string(tm.tm_year + 1900);
    for (std::string f : {std::string("bibo.dat"), "poe" + year + ".dat", "poa" + year + ".dat"})
      std::ofstream(dir_ + f, std::ios::app);
    cards_ = bench::FullSizeCards();
    // Days up to the day before yesterday: no reminder list and no alarm waits for a click.
    DateText first(Today(kFullDaysBack));
    days_ = bench::FullSizeCalendar(first, true);
    LayData();
    // The indexes an orderly end leaves, and the stamps that let the next start take them.
    CardFile cards(dir_, dir_);
    cards.BuildIndex(1);
    Require(cards.SaveIndex());
    CalendarFiles calendar(dir_);
    calendar.LoadOrRebuildIndex();
    Require(calendar.SaveIndex());
    savedCardIndex_ = Slurp(dir_ + "index.dat");
    savedDayIndex_ = Slurp(dir_ + kIndexFile);
  }
  // QUEND_BENCH_KEEP=1 keeps the installation for a look from outside (strace, perf).
  ~Installation() {
    if (getenv("QUEND_BENCH_KEEP")) {
      std::fprintf(stderr, "kept: %s\n", root_.c_str());
      return;
    }
    fs::remove_all(root_);
  }

  const std::string& program() const { return program_; }
  const std::string& floor() const { return floor_; }
  const std::string& runtime() const { return runtime_; }
  const std::string& config() const { return config_; }
  const std::string& dir() const { return dir_; }

  // The files as the kind of start finds them.
  void Prepare(Kind kind, bool splash) {
    if (kind == Kind::kDefragDue) LayData();
    unlink((dir_ + "index.dat").c_str());
    unlink((dir_ + kIndexFile).c_str());
    if (kind == Kind::kSavedIndexes) {
      Require(ReplaceFile(dir_ + "index.dat", savedCardIndex_));
      Require(ReplaceFile(dir_ + kIndexFile, savedDayIndex_));
    }
    IniFile ini(config_ + "quend.ini");
    GeneralSettings settings;
    settings.programDir = dir_;
    LoadSettings(ini, settings);
    settings.splashWait = splash;
    Require(SaveSettings(ini, settings));
    Require(StoreProgramDir(ini, dir_));
    const bool due = kind == Kind::kDefragDue;
    Require(ini.WriteString("Quend", "Kal-Defrag", Today(due ? 100 : 0)));
    Require(ini.WriteString("Quend", "Kartei-Defrag", Today(due ? 40 : 0)));
    Require(RecordDataStamps(ini, dir_));
  }

 private:
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void LayData() {
    Require(ReplaceFile(dir_ + "kartei.dat", cards_.records));
    Require(ReplaceFile(dir_ + "bemerk.dat", cards_.notes));
    Require(ReplaceFile(dir_ + kKalendFile, days_.days));
    Require(ReplaceFile(dir_ + kMoreFile, days_.more));
    Require(ReplaceFile(dir_ + kNoteFile, days_.notes));
  }

  std::string root_, config_, dir_, program_, floor_, runtime_;
  bench::CardData cards_;
  bench::CalendarData days_;
  std::string savedCardIndex_, savedDayIndex_;
};

Installation& Installed() {
  static Installation* installation = [] {
    auto* i = new Installation;
    std::atexit([] { delete installation; });
    return i;
  }();
  return *installation;
}

// One child started, its report read; the seconds from the fork to the report.
bool Start(const std::vector<std::string>& args, Report& report, double& seconds) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::vector<char*> argv;
    std::string fd = std::to_string(fds[1]);
    argv.push_back(const_cast<char*>(args[0].c_str()));
    argv.push_back(const_cast<char*>(args[1].c_str()));
    argv.push_back(fd.data());
    for (size_t i = 2; i < args.size(); ++i) argv.push_back(const_cast<char*>(args[i].c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  ssize_t n = read(fds[0], &report, sizeof report);
  auto shown = Clock::now();
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  seconds = std::chrono::duration<double>(shown - start).count();
  return n == static_cast<ssize_t>(sizeof report) && report.ok != 0;
}

void Environment(const Installation& i) {
  setenv("XDG_CONFIG_HOME", i.config().c_str(), 1);
  // Qt wants one, mode 0700, and says so on every start without it.
  if (!getenv("XDG_RUNTIME_DIR")) setenv("XDG_RUNTIME_DIR", i.runtime().c_str(), 1);
  if (!getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// Each start is paired with a start of the floor right before it, so that both meet the machine
// in the same state. The iteration time is the desk's whole wait; floorRatio is the sum of the
// starts over the sum of their floors; with the splash, "lessSplash" is the ratio without the
// picture's own standing time.
void StartDesk(benchmark::State& state, Kind kind, bool splash) {
  Installation& i = Installed();
  Environment(i);
  double stood = 0, started = 0, floors = 0;
  for (auto _ : state) {
    state.PauseTiming();
    i.Prepare(kind, splash);
    Report f;
    double floor = 0;
    if (!Start({i.floor(), "--floor"}, f, floor)) {
      state.SkipWithError("the floor program did not start");
      break;
    }
    state.ResumeTiming();
    Report r;
    double seconds = 0;
    if (!Start({i.program(), "--child"}, r, seconds)) {
      state.SkipWithError("the desk did not start");
      break;
    }
    if (splash && r.ok != 1) {
      state.SkipWithError("no splash picture: bitmaps.rcc is missing");
      break;
    }
    state.SetIterationTime(seconds);
    if (splash) stood += r.splash;
    started += seconds;
    floors += floor;
  }
  state.counters["floorMs"] = benchmark::Counter(floors * 1000, benchmark::Counter::kAvgIterations);
  if (floors > 0) state.counters["floorRatio"] = started / floors;
  if (splash && floors > 0) state.counters["lessSplash"] = (started - stood) / floors;
}

void BM_Start(benchmark::State& state) {
  StartDesk(state, static_cast<Kind>(state.range(0)), state.range(1) != 0);
}

void BM_QtFloor(benchmark::State& state) {
  Installation& i = Installed();
  Environment(i);
  for (auto _ : state) {
    Report r;
    double seconds = 0;
    if (!Start({i.floor(), "--floor"}, r, seconds)) {
      state.SkipWithError("the floor program did not start");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

BENCHMARK(BM_QtFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
// Arguments: the kind of start (0 saved indexes, 1 after a crash, 2 defragmentation due) and
// Startbild. A start with the picture stands it for two to three seconds: fewer of those.
BENCHMARK(BM_Start)
    ->ArgNames({"kind", "Startbild"})
    ->ArgsProduct({{0, 1, 2}, {0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_Start)
    ->ArgNames({"kind", "Startbild"})
    ->ArgsProduct({{0, 1, 2}, {1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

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
