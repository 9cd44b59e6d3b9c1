// The progress line: its text (bytes read of the file, the speed in bases
// scanned, and the time left estimated from the bases scanned), the line
// fitted to the terminal's width, the drawing and clearing as events, and
// the counter of bases scanned moving on inside one long record. No test
// here reads the clock: the timer's interval is injected and the tests
// wait for events. The E-values' phase shows the background simulated of
// its total.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "io/FastaReader.h"
#include "motifs/MotifCollection.h"
#include "run/Progress.h"
#include "run/ProgressWidth.h"
#include "run/RecordPipeline.h"
#include "scanner/ScanModel.h"

namespace progress_test {

TEST(Progress, LineEstimatesTheTimeLeftFromTheBasesScanned) {
    struct Case {
        const char* what;
        Progress::Counts counts;  // file size, bytes read, bases read, bases scanned, records
        double seconds;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"one long record read whole, half of it scanned",
         {20000000, 20000000, 19750000, 9875000, 0}, 10,
         "Ferolith: 20.0 of 20.0 MB read (100%), 0.99 Mb/s, 0 records done, 0:00:10 left"},
        {"a quarter of the file read and scanned",
         {8000000, 2000000, 1900000, 1900000, 7}, 30,
         "Ferolith: 2.0 of 8.0 MB read (25%), 0.06 Mb/s, 7 records done, 0:01:30 left"},
        {"nothing scanned yet",
         {8000000, 1000000, 950000, 0, 0}, 1,
         "Ferolith: 1.0 of 8.0 MB read (12%), 0.00 Mb/s, 0 records done, ? left"},
        {"a file of unknown size",
         {0, 5000000, 5000000, 2500000, 3}, 5,
         "Ferolith: 5.0 of 0.0 MB read (0%), 0.50 Mb/s, 3 records done, ? left"},
        {"hours left",
         {100000000, 100000000, 100000000, 1000000, 0}, 100,
         "Ferolith: 100.0 of 100.0 MB read (100%), 0.01 Mb/s, 0 records done, 2:45:00 left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Progress::Line(c.counts, c.seconds), c.line);
    }
}

TEST(Progress, LineFitsTheTerminal) {
    const std::string line = "Ferolith: 2.0 of 8.0 MB read (25%), 0.06 Mb/s, 7 records done, 0:01:30 left";
    const std::string big = "Ferolith: 100.0 of 100.0 MB read (100%), 0.01 Mb/s, 0 records done, 2:45:00 left";
    struct Case {
        std::string line;
        int columns;
        std::string fitted;
    };
    const std::vector<Case> cases = {
        {line, 0, line},  // width not known
        {line, 200, line},
        {line, 76, line},
        {line, 75, "Ferolith: 2.0 of 8.0 MB read (25%), 0.06 Mb/s, 0:01:30 left"},
        {line, 60, "Ferolith: 2.0 of 8.0 MB read (25%), 0.06 Mb/s, 0:01:30 left"},
        {line, 59, "Ferolith: 2.0 of 8.0 MB read (25%), 0:01:30 left"},
        {line, 49, "Ferolith: 2.0 of 8.0 MB read (25%), 0:01:30 left"},
        {line, 48, "2.0 of 8.0 MB read (25%), 0:01:30 left"},
        {line, 39, "2.0 of 8.0 MB read (25%), 0:01:30 left"},
        {line, 38, "2.0 of 8.0 MB read (25%)"},
        {line, 20, "2.0 of 8.0 MB read "},
        {line, 19, ""},
        {line, 1, ""},
        {big, 40, "100.0 of 100.0 MB read (100%)"},
        {"Ferolith: a line without fields that is long", 30, "a line without fields that is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " columns");
        std::string fitted = FitToColumns(c.line, c.columns);
        EXPECT_EQ(fitted, c.fitted);
        if (c.columns > 0) {
            EXPECT_LT(fitted.size(), static_cast<size_t>(c.columns));
        }
    }
}

// What a display received, drawn by the test or by the timer.
struct Screen {
    std::mutex mutex;
    std::condition_variable changed;
    int columns = 0;
    std::vector<std::string> shown;

    ProgressDisplay Display(std::chrono::milliseconds interval = std::chrono::milliseconds(250)) {
        ProgressDisplay d;
        d.interval = interval;
        d.columns = [this] {
            std::lock_guard<std::mutex> lock(mutex);
            return columns;
        };
        d.show = [this](const std::string& text) {
            std::lock_guard<std::mutex> lock(mutex);
            shown.push_back(text);
            changed.notify_all();
        };
        return d;
    }
};

// Each redraw asks the width anew, so a resized terminal is followed; a
// terminal too narrow gets the line cleared and then nothing.
TEST(Progress, EachRedrawFitsTheWidthOfTheMoment) {
    Screen screen;
    {
        Progress progress(false, 8000000, screen.Display());
        progress.Read(2000000, 1900000);
        screen.columns = 100;
        progress.Draw();
        screen.columns = 40;
        progress.Draw();
        screen.columns = 10;
        progress.Draw();
        progress.Draw();
        screen.columns = 0;
        progress.Draw();
    }  // cleared at the end
    ASSERT_EQ(screen.shown.size(), 5u);
    EXPECT_EQ(screen.shown[0].rfind("\r\033[KFerolith: 2.0 of 8.0 MB read (25%), ", 0), 0u) << screen.shown[0];
    EXPECT_EQ(screen.shown[1], "\r\033[K2.0 of 8.0 MB read (25%), ? left");
    EXPECT_EQ(screen.shown[2], "\r\033[K") << "the line of the wider terminal is cleared";
    EXPECT_EQ(screen.shown[3].rfind("\r\033[KFerolith: 2.0 of 8.0 MB read (25%)", 0), 0u) << "width not known";
    EXPECT_EQ(screen.shown[4], "\r\033[K");
}

// The timer redraws at the interval given; stopping it clears the line
// once, and a display that drew nothing is left alone.
TEST(Progress, TheTimerRedrawsUntilCleared) {
    Screen screen;
    Progress progress(true, 1000, screen.Display(std::chrono::milliseconds(1)));
    {
        std::unique_lock<std::mutex> lock(screen.mutex);
        screen.changed.wait(lock, [&] { return screen.shown.size() >= 3; });
    }
    progress.Clear();
    const size_t drawn = screen.shown.size();
    EXPECT_EQ(screen.shown.back(), "\r\033[K");
    for (size_t i = 0; i + 1 < drawn; i++) EXPECT_NE(screen.shown[i].find(" MB read"), std::string::npos);
    progress.Clear();
    EXPECT_EQ(screen.shown.size(), drawn) << "cleared twice";

    Screen idle;
    { Progress off(false, 1000, idle.Display()); }
    EXPECT_TRUE(idle.shown.empty());
}

// While one long record is scanned, the redraws see the bases scanned
// move on before its result is written: the scanners count a block of rows
// at a time, not the record at its end.
TEST(Progress, BasesScannedMoveOnInsideOneLongRecord) {
    const std::string source = FEROLITH_SOURCE_DIR;
    ScanModel model(ReadInputPWM(source + "/examples/minimal/pwm.txt"), 200, 0.0005, 1);
    const long long length = 3000000;
    std::mt19937 rng(20);
    std::string bases(static_cast<size_t>(length), 'A');
    for (char& c : bases) c = "ACGT"[rng() % 4];
    for (int threads : {1, 3}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        std::atomic<Progress*> watched{nullptr};
        std::vector<long long> seen;  // bases scanned at each redraw before the record was written
        ProgressDisplay display;
        display.interval = std::chrono::milliseconds(1);
        display.columns = [] { return 0; };
        display.show = [&](const std::string& text) {
            Progress* p = watched.load();
            if (p && text.find(" 0 records done") != std::string::npos) seen.push_back(p->BasesScanned().load());
        };
        PipelineOptions options;
        options.threads = threads;
        options.helpers = threads - 1;
        bool given = false;
        auto read = [&](std::string& name, CString& seq) {
            if (given) return false;
            given = true;
            name = ">long";
            seq = bases.c_str();
            watched.load()->Read(length, length);
            return true;
        };
        long long written = -1;
        {
            Progress progress(true, length, display);
            watched = &progress;
            options.watch.bases = &progress.BasesScanned();
            ModuleScan(model, options, read, [&](const RecordResult& r) {
                written = r.length;
                progress.RecordDone();
            });
            progress.Clear();  // the timer is stopped before watched goes
            watched = nullptr;
        }
        EXPECT_EQ(written, length);
        bool inside = false;
        for (long long b : seen) inside = inside || (b > 0 && b < length);
        EXPECT_TRUE(inside) << seen.size() << " redraws before the record was written, none inside it";
    }
}

TEST(Progress, EValuePhaseShowsTheBackgroundSimulatedOfItsTotal) {
    EXPECT_EQ(Progress::SimulationLine(0, 1000000, 0), "Ferolith: E-values: 0.0 of 1.0 Mb of background simulated (0%), ? left");
    EXPECT_EQ(Progress::SimulationLine(250000, 1000000, 3),
              "Ferolith: E-values: 0.2 of 1.0 Mb of background simulated (25%), 0:00:09 left");
    EXPECT_EQ(Progress::SimulationLine(2500000, 2000000, 4),
              "Ferolith: E-values: 2.5 of 2.0 Mb of background simulated (100%), 0:00:00 left");
}

}  // namespace progress_test
