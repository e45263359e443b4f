// Backing up and restoring the report shop (10^5 bills) from the real backup
// page, offscreen, as the owner does it: "Back up now" into a chosen file, and
// "Restore" of that file with its password and the confirmation. Each run is a
// fresh process (forked before anything of Qt is made), three runs a case.
//
// Counters: "wall_ms" from the press to the page saying it is done (the save
// noted; "Restored."), "blocked_ms" the longest gap between two turns of a
// 2 ms heartbeat timer on the window's event loop meanwhile (goal: 50 ms),
// "peak_mb" the process's peak resident memory at the end (goals: backup 200,
// restore 300), "before_mb" the peak before the press (the program with the
// business open). Each as min and max over the three runs.
//
// Baselines in the same run, each in a fresh process too: "raw_backup" is
// SQLite's VACUUM INTO of the same file then gzip -6 of the copy through a
// 1 MiB buffer (goal: our backup at most 1.5 times its wall time);
// "raw_restore" inflates that gzip into a file, gives it SQLite's quick check
// and copies it into the business file with the online backup in one step.
// "bomb_*" open a crafted file with its password as the restore does (a 2 MB
// file whose database claims 2 GiB; a 1 MB file that unpacks to 1 GiB): the
// time and peak memory until it is refused.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "app/providers/background_work.h"
#include "../tests/data/sync/still_timers.h"
#include "bench_timing.h"
#include "data/backup/backup_errors.h"
#include "data/backup/backup_file.h"
#include "data/backup/backup_service.h"
#include "data/local/sql/connection.h"
#include "features/settings/backup_screen.h"
#include "open_screens.h"
#include "ui/message_bar.h"

namespace {

using namespace tamvio;
using bench::millisSince;
using Clock = std::chrono::steady_clock;

constexpr const char* password = "pen-drive-2026";
constexpr std::int64_t nowMillis = 1775025000000;  // 2026-04-01
constexpr int runs = 3;

struct Measure {
  double wallMs = 0;
  double blockedMs = 0;
  double peakMb = 0;
  double beforeMb = 0;
};

double peakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The measure of `work` in a child process of its own.
Measure inFreshProcess(const std::function<Measure()>& work) {
  int pipe[2];
  if (::pipe(pipe) != 0) throw std::runtime_error("no pipe");
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    Measure measure{-1, -1, -1, -1};
    try {
      measure = work();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "failed: %s\n", error.what());
    }
    [[maybe_unused]] const auto written = ::write(pipe[1], &measure, sizeof measure);
    ::_exit(0);
  }
  ::close(pipe[1]);
  Measure measure{-1, -1, -1, -1};
  [[maybe_unused]] const auto read = ::read(pipe[0], &measure, sizeof measure);
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return measure;
}

void report(benchmark::State& state, const std::function<Measure()>& work) {
  std::vector<Measure> all;
  for (auto _ : state) {
    for (int run = 0; run < runs; ++run) all.push_back(inFreshProcess(work));
  }
  const auto range = [&](const char* name, double Measure::*field) {
    double low = all.front().*field, high = low;
    for (const Measure& m : all) {
      low = std::min(low, m.*field);
      high = std::max(high, m.*field);
    }
    state.counters[std::string(name) + "_min"] = low;
    state.counters[std::string(name) + "_max"] = high;
  };
  range("wall_ms", &Measure::wallMs);
  range("blocked_ms", &Measure::blockedMs);
  range("peak_mb", &Measure::peakMb);
  range("before_mb", &Measure::beforeMb);
}

// The longest gap between two ticks of a 2 ms timer on the event loop.
class Heartbeat {
public:
  Heartbeat() {
    timer_.setInterval(2);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const auto now = Clock::now();
      longest_ = std::max(longest_, std::chrono::duration<double, std::milli>(now - last_).count());
      last_ = now;
    });
    last_ = Clock::now();
    timer_.start();
  }
  double longestMs() const { return longest_; }

private:
  QTimer timer_;
  Clock::time_point last_;
  double longest_ = 0;
};

void waitFor(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// The backup page over the shop, shown, with its password set and loaded.
struct OpenPage {
  bench::OpenScreens screens{data::session::Rights::all(), bench::ReportShop::once().path, nowMillis, "2026-04-01", {},
                             true};
  // No repeat bill and no automatic backup runs beside what is measured.
  app::BackgroundWork work{app::BackgroundWork::Sources{screens.graph, screens.preferences, screens.credentials,
                                                        screens.clock,
                                                        [] { return std::optional<std::string>("install-1"); },
                                                        std::make_shared<data::sync::testing::StillTimers>(nowMillis), [](const std::string&) {}}};
  std::unique_ptr<features::settings::BackupScreen> page;

  OpenPage() {
    screens.context.background = &work;
    // As in the program, the business's sync engine runs from the start (its
    // server here never answers); the restore holds it and starts a pass.
    screens.graph.syncEngine();
    bool set = false;
    [](app::BackgroundWork& background, bool& over) -> QCoro::Task<void> {
      co_await background.backupService().setPassword(password);
      over = true;
    }(work, set);
    waitFor([&] { return set; });
    work.invalidateBackupSettings();
    page = std::make_unique<features::settings::BackupScreen>(screens.context);
    page->resize(800, 700);
    page->show();
    waitFor([&] { return button("backup-now")->isEnabled(); });
  }
  ~OpenPage() { page.reset(); }

  QAbstractButton* button(const char* name) { return page->findChild<QAbstractButton*>(name); }
  QString bar() {
    for (auto* shown : page->findChildren<ui::MessageBar*>())
      if (shown->isVisible()) return shown->text();
    return {};
  }
};

QDialog* dialogNamed(const char* name) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == name && top->isVisible()) return qobject_cast<QDialog*>(top);
  return nullptr;
}

struct Files {
  bench::PrivateFolder folder{"tamvio-backup-screen"};
  std::filesystem::path backup = folder.file("shop.billingbackup");
  std::filesystem::path rawPacked = folder.file("raw.sqlite.gz");
  std::filesystem::path claims = folder.file("claims-2gib.billingbackup");
  std::filesystem::path unpacks = folder.file("unpacks-1gib.billingbackup");

  static Files& once() {
    static Files made;
    return made;
  }

private:
  // A database header declaring `pages` of 65536 bytes, then zeros to that size.
  static void sparseImage(const std::filesystem::path& path, std::uint32_t pages, std::uint64_t size) {
    std::array<unsigned char, 100> head{};
    std::memcpy(head.data(), "SQLite format 3", 16);
    head[16] = 0;
    head[17] = 1;  // 65536
    head[18] = head[19] = 1;
    for (int i = 0; i < 4; ++i) head[28 + i] = static_cast<unsigned char>(pages >> (24 - 8 * i));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(head.data()), head.size());
    std::filesystem::resize_file(path, size);
  }

  // Made in a child process: the shop's generation and the sealing leave
  // their memory there, and every measured process starts as small as the
  // program does. Without TAMVIO_REPORT_SHOP_FILE the shop lives in this
  // run's folder.
  Files() {
    if (const char* kept = std::getenv("TAMVIO_REPORT_SHOP_FILE"); kept == nullptr || *kept == 0) {
      ::setenv("TAMVIO_REPORT_SHOP_FILE", folder.file("shop.sqlite").c_str(), 1);
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      try {
        prepare();
      } catch (const std::exception& error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        ::_exit(1);
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the files were not made");
  }

  void prepare() {
    const std::string shop = bench::ReportShop::once().path;
    data::sql::Connection reading(shop);
    reading.exec("PRAGMA mmap_size = 0");
    data::backup::BackupService::makeFile(reading, "device-1", "install-1", password, "A",
                                          core::fromMillis(nowMillis), backup);
    const auto header = data::backup::BackupFile::headerOf(reading, "device-1", "install-1", "A",
                                                           core::fromMillis(nowMillis));
    const auto image = folder.file("image.sqlite");
    sparseImage(image, 32768, std::uint64_t{1} << 31);  // claims 2 GiB, holds them as zeros
    data::backup::BackupFile::sealFile(header, image, password, claims);
    sparseImage(image, 1, std::uint64_t{1} << 30);  // claims one page, unpacks to 1 GiB
    data::backup::BackupFile::sealFile(header, image, password, unpacks);
    std::filesystem::remove(image);
    std::fprintf(stderr, "backup %.1f MB of a %.1f MB file; bombs %.2f MB and %.2f MB\n",
                 std::filesystem::file_size(backup) / 1e6, std::filesystem::file_size(shop) / 1e6,
                 std::filesystem::file_size(claims) / 1e6, std::filesystem::file_size(unpacks) / 1e6);
  }
};

void BM_BackupFromThePage(benchmark::State& state) {
  Files::once();
  report(state, [] {
    bench::screenApplication();
    OpenPage open;
    const auto target = Files::once().folder.file("made.billingbackup");
    open.screens.services.saveFileAnswer = QString::fromStdString(target.string());
    Measure measure;
    measure.beforeMb = peakMb();
    Heartbeat beat;
    const auto start = Clock::now();
    QTest::mouseClick(open.button("backup-now"), Qt::LeftButton);
    waitFor([&] { return open.page->findChild<QLabel*>("backup-last")->text().startsWith("Last backup"); });
    measure.wallMs = millisSince(start);
    measure.blockedMs = beat.longestMs();
    measure.peakMb = peakMb();
    std::filesystem::remove(target);
    return measure;
  });
}

void BM_RestoreFromThePage(benchmark::State& state) {
  Files::once();
  report(state, [] {
    bench::screenApplication();
    OpenPage open;
    open.screens.services.openFileAnswer = QString::fromStdString(Files::once().backup.string());
    Measure measure;
    measure.beforeMb = peakMb();
    Heartbeat beat;
    QTest::mouseClick(open.button("backup-restore"), Qt::LeftButton);
    waitFor([] { return dialogNamed("backup-password-ask") != nullptr; });
    QDialog* ask = dialogNamed("backup-password-ask");
    auto* typed = ask->findChild<QLineEdit*>("backup-password-typed");
    typed->setText(password);
    const auto start = Clock::now();
    QTest::keyClick(typed, Qt::Key_Return);
    waitFor([&] { return dialogNamed("restore-confirm") != nullptr || !open.bar().isEmpty(); });
    if (QDialog* confirm = dialogNamed("restore-confirm")) {
      confirm->findChild<QAbstractButton*>("restore-confirm-yes")->click();
    }
    waitFor([&] { return open.bar().startsWith("Restored") || open.bar().startsWith("This"); });
    if (!open.bar().startsWith("Restored")) throw std::runtime_error(open.bar().toStdString());
    measure.wallMs = millisSince(start);
    measure.blockedMs = beat.longestMs();
    measure.peakMb = peakMb();
    return measure;
  });
}

// VACUUM INTO, then gzip -6 of the copy through a 1 MiB buffer.
void BM_RawBackupFloor(benchmark::State& state) {
  Files::once();
  report(state, [] {
    Measure measure;
    measure.beforeMb = peakMb();
    const auto start = Clock::now();
    const auto copy = Files::once().folder.file("raw.sqlite");
    {
      data::sql::Connection reading(bench::ReportShop::once().path);
      reading.exec("PRAGMA mmap_size = 0");
      data::sql::Statement vacuum(reading, "VACUUM INTO ?1");
      vacuum.bind(1, copy.string());
      vacuum.run();
    }
    gzFile out = gzopen(Files::once().rawPacked.c_str(), "wb6");
    std::vector<char> buffer(1 << 20);
    std::ifstream in(copy, std::ios::binary);
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      if (in.gcount() > 0) gzwrite(out, buffer.data(), static_cast<unsigned>(in.gcount()));
    }
    gzclose(out);
    std::filesystem::remove(copy);
    measure.wallMs = millisSince(start);
    measure.peakMb = peakMb();
    return measure;
  });
}

// gunzip into a file, quick check, one-step online backup into the business file.
void BM_RawRestoreFloor(benchmark::State& state) {
  Files::once();
  report(state, [] {
    Measure measure;
    measure.beforeMb = peakMb();
    const auto start = Clock::now();
    const auto copy = Files::once().folder.file("raw-restore.sqlite");
    {
      gzFile in = gzopen(Files::once().rawPacked.c_str(), "rb");
      std::ofstream out(copy, std::ios::binary);
      std::vector<char> buffer(1 << 20);
      int got = 0;
      while ((got = gzread(in, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) out.write(buffer.data(), got);
      gzclose(in);
    }
    {
      data::sql::Connection image(copy.string());
      image.exec("PRAGMA mmap_size = 0");
      data::sql::Statement check(image, "PRAGMA quick_check");
      check.step();
      data::sql::Connection live(bench::ReportShop::once().path);
      live.exec("PRAGMA mmap_size = 0");
      sqlite3_backup* backup = sqlite3_backup_init(live.handle(), "main", image.handle(), "main");
      sqlite3_backup_step(backup, -1);
      sqlite3_backup_finish(backup);
    }
    std::filesystem::remove(copy);
    measure.wallMs = millisSince(start);
    measure.peakMb = peakMb();
    return measure;
  });
}

void openBomb(benchmark::State& state, const std::filesystem::path& bomb) {
  report(state, [bomb] {
    Measure measure;
    measure.beforeMb = peakMb();
    const auto start = Clock::now();
    const auto out = Files::once().folder.file("bomb-out.sqlite");
    try {
      data::backup::BackupFile::openFile(bomb, password, out);
      throw std::runtime_error("a bomb opened");
    } catch (const data::backup::NotABackup&) {
    }
    measure.wallMs = millisSince(start);
    measure.peakMb = peakMb();
    return measure;
  });
}

void BM_BombClaiming2GiB(benchmark::State& state) { openBomb(state, Files::once().claims); }
void BM_BombUnpackingTo1GiB(benchmark::State& state) { openBomb(state, Files::once().unpacks); }

}  // namespace

BENCHMARK(BM_RawBackupFloor)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupFromThePage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRestoreFloor)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestoreFromThePage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BombClaiming2GiB)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BombUnpackingTo1GiB)->Iterations(1)->Unit(benchmark::kMillisecond);
