// From process start to the desk that takes input, at full size (5000 cards with notes, 5000
// days with eight appointments, notes and extra lines, a full quend.ini), less the splash
// wait's own length: the benchmark starts this same program as a child that runs the desk with
// its splash and reports over a pipe the length of the splash and the moment the desk is shown.
// Three kinds of start: the indexes saved by an orderly end, the start after a crash (both
// indexes rebuilt), and the start with both defragmentations due. Beside them the floor of any
// Qt program here: start, read a 5 MB file, show a 4500-row table.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QTableWidget>
#include <chrono>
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

// The floor: a Qt Widgets program that reads a 5 MB file and shows a 4500-row table.
int RunFloor(int argc, char** argv, int fd, const char* file) {
  QApplication app(argc, argv);
  QFile f(QString::fromLocal8Bit(file));
  QByteArray bytes;
  if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
  QTableWidget table(4500, 2);
  for (int row = 0; row < 4500; ++row) {
    table.setItem(row, 0, new QTableWidgetItem(QString::number(row)));
    table.setItem(row, 1,
                  new QTableWidgetItem(QString::number(bytes.size() > row ? bytes[row] : 0)));
  }
  table.show();
  app.processEvents();
  Report r;
  r.ok = 1;
  (void)!write(fd, &r, sizeof r);
  _exit(0);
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
    fs::path self = selfPath;
    program_ = dir_ + "startup_bench";
    fs::copy_file(self, program_, fs::copy_options::overwrite_existing);
    fs::path built = self.parent_path().parent_path() / "programm";
    for (const char* f : {"bitmaps.rcc", "quend.hlp", "libfeier.so", "alarm.wav"})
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
  ~Installation() { fs::remove_all(root_); }

  const std::string& program() const { return program_; }
  const std::string& config() const { return config_; }
  const std::string& dir() const { return dir_; }

  // The files as the kind of start finds them.
  void Prepare(Kind kind) {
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

  std::string root_, config_, dir_, program_;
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
  if (!getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// Each start is paired with a start of the floor right before it, so that both meet the machine
// in the same state: floorRatio is the sum of the starts over the sum of their floors.
void StartDesk(benchmark::State& state, Kind kind) {
  Installation& i = Installed();
  Environment(i);
  double splash = 0, started = 0, floors = 0;
  for (auto _ : state) {
    state.PauseTiming();
    i.Prepare(kind);
    Report f;
    double floor = 0;
    if (!Start({i.program(), "--floor", i.dir() + "kartei.dat"}, f, floor)) {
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
    if (r.ok != 1) {
      state.SkipWithError("no splash picture: bitmaps.rcc is missing");
      break;
    }
    splash = r.splash;
    state.SetIterationTime(seconds - r.splash);
    started += seconds - r.splash;
    floors += floor;
  }
  state.counters["splashSeconds"] = splash;
  if (floors > 0) state.counters["floorRatio"] = started / floors;
}

void BM_StartSavedIndexes(benchmark::State& state) {
  StartDesk(state, Kind::kSavedIndexes);
}
void BM_StartAfterCrash(benchmark::State& state) {
  StartDesk(state, Kind::kAfterCrash);
}
void BM_StartDefragDue(benchmark::State& state) {
  StartDesk(state, Kind::kDefragDue);
}

void BM_QtFloor(benchmark::State& state) {
  Installation& i = Installed();
  Environment(i);
  for (auto _ : state) {
    Report r;
    double seconds = 0;
    if (!Start({i.program(), "--floor", i.dir() + "kartei.dat"}, r, seconds)) {
      state.SkipWithError("the floor program did not start");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

BENCHMARK(BM_QtFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
// Each start stands its splash for two to three seconds: a few starts per round.
BENCHMARK(BM_StartSavedIndexes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_StartAfterCrash)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_StartDefragDue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
    int fd = std::atoi(argv[2]);
    int childArgc = 1;
    return RunChild(childArgc, argv, fd);
  }
  if (argc == 4 && std::strcmp(argv[1], "--floor") == 0) {
    int fd = std::atoi(argv[2]);
    int childArgc = 1;
    return RunFloor(childArgc, argv, fd, argv[3]);
  }
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  selfPath = n > 0 ? std::string(buf, n) : argv[0];
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
