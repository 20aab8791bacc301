// Time of one small command through the real command table, without a window.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/dispatch/command_rows.h"
#include "app/dispatch/command_table.h"
#include "config/codec/codec.h"
#include "config/codec/text_reader.h"
#include "config/flights/export_pos.h"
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

// The arguments of export_pos_file for a 100,000-record mark file, as the page sends them.
const std::string& export_arguments() {
  static const std::string text = [] {
    const auto path = std::filesystem::temp_directory_path() / "norva_dispatch_bench_ExportPOS.txt";
    std::string out = R"({"path":")" + path.string() + R"(","data":[)";
    char row[256];
    for (int i = 0; i < 100000; ++i) {
      std::snprintf(row, sizeof row,
                    R"(%s{"Id":"%d","Camera":%d,"Group":"%d","Lat":39.0%07d,"Lon":117.6%07d,"AbsAlt":-451.854,)"
                    R"("Pitch":0,"Roll":0,"Yaw":0,"Q":50,"Date":"2024.05.01","Time":"02.00.00"})",
                    i == 0 ? "" : ",", i / 5 + 1, i % 5 + 1, i / 5 + 1, i, i);
      out += row;
    }
    return out + "]}";
  }();
  return text;
}

// The big argument of the export through its stages: validation, our reader, the rows, the command.
void BM_Export100kAccept(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::accept(export_arguments()));
}
BENCHMARK(BM_Export100kAccept)->Unit(benchmark::kMillisecond);

void BM_Export100kSkip(benchmark::State& state) {
  for (auto _ : state) {
    norva::codec::TextReader reader(export_arguments());
    benchmark::DoNotOptimize(reader.skip_value() && reader.finish());
  }
}
BENCHMARK(BM_Export100kSkip)->Unit(benchmark::kMillisecond);

void BM_Export100kReadJson(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(norva::codec::read_text<norva::codec::Json>(export_arguments()).ok());
}
BENCHMARK(BM_Export100kReadJson)->Unit(benchmark::kMillisecond);

void BM_Export100kRows(benchmark::State& state) {
  const auto json = norva::codec::read_text<norva::codec::Json>(export_arguments()).value();
  for (auto _ : state) {
    benchmark::DoNotOptimize(norva::codec::read_argument<std::vector<norva::ExportPOS>>(json, "export_pos_file", "data").ok());
  }
}
BENCHMARK(BM_Export100kRows)->Unit(benchmark::kMillisecond);

void BM_Export100kCommand(benchmark::State& state) {
  auto& table = fixture().table;
  for (auto _ : state) {
    table.invoke(Call{"export_pos_file", export_arguments(), "main"}, [](Reply reply) { benchmark::DoNotOptimize(reply.ok); });
  }
}
BENCHMARK(BM_Export100kCommand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
