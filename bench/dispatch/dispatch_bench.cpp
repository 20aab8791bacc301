// Time of one small command through the real command table, without a window.
#include <benchmark/benchmark.h>

#include <atomic>
#include <future>
#include <memory>

#include "app/dispatch/command_rows.h"
#include "app/dispatch/command_table.h"
#include "handler/logger/logger.h"

namespace {

using norva::dispatch::Call;
using norva::dispatch::CommandTable;
using norva::dispatch::Reply;

class NullSink final : public norva::EventSink {
 public:
  void emit(std::string_view, std::string) override {}
  void send_channel(std::uint64_t, std::string) override {}
};

struct Fixture {
  Fixture()
      : runtime(std::make_shared<norva::runtime::TaskRuntime>()),
        table(runtime, norva::runtime::AppHandle{.events = std::make_shared<NullSink>(), .runtime = runtime}) {
    (void)norva::handler::logger::set_destinations({});
    norva::dispatch::add_commands(table);
  }
  ~Fixture() { runtime->stop(); }
  std::shared_ptr<norva::runtime::TaskRuntime> runtime;
  CommandTable table;
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

void run_sync(benchmark::State& state, const char* name, const char* args) {
  auto& table = fixture().table;
  std::size_t bytes = 0;
  for (auto _ : state) {
    table.invoke(Call{name, std::string(args), "main"}, [&](Reply reply) { bytes += reply.json.size(); });
  }
  benchmark::DoNotOptimize(bytes);
}

// add_log at a level below the log's filter: everything but the writing of a line.
void BM_SyncAddLogDropped(benchmark::State& state) {
  run_sync(state, "add_log", R"({"level":"debug","data":"page loaded"})");
}
BENCHMARK(BM_SyncAddLogDropped);

// get_drones with a model text that does not parse: decoding, body, an error line to no destination.
void BM_SyncGetDrones(benchmark::State& state) { run_sync(state, "get_drones", R"({"model":"A1"})"); }
BENCHMARK(BM_SyncGetDrones);

void BM_SyncArgumentFailure(benchmark::State& state) {
  run_sync(state, "add_log", R"({"level":3,"data":"x"})");
}
BENCHMARK(BM_SyncArgumentFailure);

void BM_NotFound(benchmark::State& state) {
  auto& table = fixture().table;
  for (auto _ : state) benchmark::DoNotOptimize(table.invoke(Call{"add_lo", std::string("{}"), "main"}, [](Reply) {}));
}
BENCHMARK(BM_NotFound);

// An asynchronous call and its reply from the task pool, waited for by the caller.
void BM_AsyncRoundTrip(benchmark::State& state) {
  auto& table = fixture().table;
  for (auto _ : state) {
    std::promise<void> replied;
    table.invoke(Call{"read_file_to_string", std::string(R"({"path":"/tmp/a.json"})"), "main"},
                 [&](Reply) { replied.set_value(); });
    replied.get_future().wait();
  }
}
BENCHMARK(BM_AsyncRoundTrip)->UseRealTime();

// Many asynchronous calls in flight: cost per call when the pool is kept busy.
void BM_AsyncThroughput(benchmark::State& state) {
  auto& table = fixture().table;
  constexpr int kBatch = 1000;
  for (auto _ : state) {
    std::atomic<int> left{kBatch};
    std::promise<void> all;
    for (int i = 0; i < kBatch; ++i) {
      table.invoke(Call{"read_file_to_string", std::string(R"({"path":"/tmp/a.json"})"), "main"}, [&](Reply) {
        if (--left == 0) all.set_value();
      });
    }
    all.get_future().wait();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_AsyncThroughput)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
