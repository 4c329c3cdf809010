// Cost of one engine tick on the fake machine, by the number of top-level
// windows, with 300 processes running. The tick walks the windows once for
// the whole-day rule and once per active session; each walk takes one process
// snapshot, so the cost should grow with the windows, not windows x processes.
#include <benchmark/benchmark.h>

#include "tests/unit/program_env.h"

namespace {

void EngineTick(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    zvtest::ProgramEnv e;
    // Whole-day Block on Monday, one Block and one Focus session active.
    e.put("profiles\\Default", {"0100000", "0", "game.exe;", "www.wd.com;"});
    e.put("profiles\\Default.db", {"11:00", "13:00", "1111111", "0", "notepad.exe;tool.exe;", "www.a.com;",
                                   "11:30", "12:30", "1111111", "1", "editor.exe;", "www.b.com;"});
    std::vector<platform::ProcessId> pids;
    for (int i = 0; i < 300; ++i) pids.push_back(e.m.addProcess("program" + std::to_string(i) + ".exe"));
    for (int i = 0; i < windows; ++i)
        e.m.addWindow("Window " + std::to_string(i), pids[static_cast<size_t>(i) % pids.size()]);
    e.startRunning();
    e.advance(900); // the first tick does the pending hosts write
    auto& main = e.main();
    for (auto _ : state) {
        main.timer_tofocusonTimer();
        e.m.posted.clear();
    }
    state.SetComplexityN(windows);
    state.counters["windows"] = windows;
}

BENCHMARK(EngineTick)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
