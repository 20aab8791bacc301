// Reading a 10,000-row flight file into records on the text road and writing it compact and
// indented, against nlohmann-json's parse and dump of the same text. Prints the ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "config/codec/codec.h"
#include "config/codec/record_definition.h"
#include "config/position_row/filter_pos.h"

namespace {

// A reduced flight record that has just the keys of the generated text.
struct BenchFlight {
  std::string id;
  std::string label;
  std::int64_t create_time = 0;
  std::optional<std::vector<norva::FilterPos>> filter_photos;
};

}  // namespace

// A template of norva::codec cannot be specialized inside the anonymous namespace, so that is
// closed here and opened again afterwards. The specialization must precede the first use of the
// codec with BenchFlight.
template <>
struct norva::codec::RecordInfo<BenchFlight> {
  static constexpr std::string_view name = "BenchFlight";
  static constexpr auto fields = std::tuple{
      field<&BenchFlight::id>("id"),
      field<&BenchFlight::label>("label"),
      field<&BenchFlight::create_time>("createTime"),
      field<&BenchFlight::filter_photos>("filterPhotos"),
  };
};

namespace {

using norva::codec::Json;

// A stored flight with 10,000 position rows in their read form, as indented text.
const std::string& flight_text() {
  // Built on the first call and then kept, so the benchmarks work on the same text. main makes
  // that first call before they run, which keeps the building out of their times.
  static const std::string text = [] {
    // The fixed seed repeats the same numbers in every run, so results of separate runs can be
    // compared.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Json rows = Json::array();
    for (int i = 0; i < 10000; ++i) {
      Json row;
      row["row_id"] = std::to_string(i + 1);
      row["flight_id"] = "1717220000000";
      // The camera cycles from 1 to 5 and the group advances after five rows: i = 7 gives camera 3
      // in group "1".
      row["camera"] = 1 + i % 5;
      row["group_name"] = std::to_string(i / 5);
      for (const char* key : {"lat", "lon", "abs_alt", "rlt_alt", "x_pitch", "x_roll", "x_yaw", "yaw", "pitch", "roll",
                              "p_lat", "p_lon", "p_abs_alt", "p_rlt_alt", "p_pitch", "p_roll", "p_roll_cc", "p_yaw",
                              "std_lat", "std_lon", "std_hgt"}) {
        // Values lie between -50 and 50, and 0.25 from the generator gives -25. Random fractions
        // have many digits, so number conversion weighs in the timings.
        row[key] = 100.0 * unit(random) - 50.0;
      }
      row["q"] = 50;
      row["date"] = "2024-06-01";
      row["time"] = "10:11:12.345";
      row["aircraft_type"] = "M300";
      row["debug"] = nullptr;
      // The numbers run from 10000 to 19999, so the file names have equal length.
      row["file_name"] = "DSC" + std::to_string(10000 + i) + ".JPG";
      row["path"] = "/media/camera/下视/100MEDIA/DSC" + std::to_string(10000 + i) + ".JPG";
      row["directory"] = "/home/user/flights/航线1/X";
      row["photogroup_name"] = "X";
      row["includes"] = true;
      row["filter"] = false;
      row["copy"] = false;
      rows.push_back(std::move(row));
    }
    Json flight;
    flight["id"] = "1717220000000";
    flight["label"] = "航线1";
    flight["createTime"] = 1717220000000;
    flight["filterPhotos"] = std::move(rows);
    return flight.dump(2);
  }();
  return text;
}

// The write benchmarks start from records the codec itself read from the shared text, so they
// write the same content that nlohmann dumps.
const BenchFlight& flight_records() {
  static const BenchFlight flight = norva::codec::read_text<BenchFlight>(flight_text()).value();
  return flight;
}

// The record is created and destroyed inside the loop, so freeing its rows is part of the time.
// BM_NlohmannParse does the same with its tree, which keeps the two comparable.
void BM_ReadRecordsTextRoad(benchmark::State& state) {
  const std::string& text = flight_text();
  for (auto _ : state) {
    auto flight = norva::codec::read_text<BenchFlight>(text);
    benchmark::DoNotOptimize(flight);
  }
  // Iterations times text size lets the library print a throughput beside the time.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The same through a file and the reader's 8192-byte buffer, as stored flights are read.
void BM_ReadRecordsFromFile(benchmark::State& state) {
  const std::string& text = flight_text();
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "norva_codec_bench_flight.json";
  // The file is written before the timed loop, so only opening, reading and decoding are measured.
  if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
  }
  for (auto _ : state) {
    auto flight = norva::codec::read_file<BenchFlight>(path);
    benchmark::DoNotOptimize(flight);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  // Each iteration opens the file again, so it can go only after the loop.
  std::filesystem::remove(path);
}

// The yardstick for both read benchmarks: it builds a generic tree from text in memory, so the
// file variant is compared with a parse that does no file access.
void BM_NlohmannParse(benchmark::State& state) {
  const std::string& text = flight_text();
  for (auto _ : state) {
    Json value = Json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_WriteCompact(benchmark::State& state) {
  const BenchFlight& flight = flight_records();
  for (auto _ : state) {
    std::string out = norva::codec::to_compact(flight);
    benchmark::DoNotOptimize(out);
  }
}

void BM_NlohmannDumpCompact(benchmark::State& state) {
  // Parsing happens outside the loop, so the time is that of dump and its output string alone.
  const Json value = Json::parse(flight_text());
  for (auto _ : state) {
    std::string out = value.dump();
    benchmark::DoNotOptimize(out);
  }
}

void BM_WriteIndented(benchmark::State& state) {
  const BenchFlight& flight = flight_records();
  for (auto _ : state) {
    std::string out = norva::codec::to_indented(flight);
    benchmark::DoNotOptimize(out);
  }
}

void BM_NlohmannDumpIndented(benchmark::State& state) {
  const Json value = Json::parse(flight_text());
  for (auto _ : state) {
    // An indent of 2 is also what the shared text was made with.
    std::string out = value.dump(2);
    benchmark::DoNotOptimize(out);
  }
}

// main finds the results by these function names as text, so a renamed benchmark must be renamed
// there too. Arguments would add a suffix such as "/8" to the name, and the ratio would no longer
// be found.
BENCHMARK(BM_ReadRecordsTextRoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecordsFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDumpCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteIndented)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDumpIndented)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Aggregates such as a mean are skipped, and if a name reports more than once the last time
      // stays. The times are in each benchmark's own unit, so a ratio is meaningful because all
      // are registered in milliseconds.
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    // The base class prints the usual table; without this call the results would not appear.
    ConsoleReporter::ReportRuns(runs);
  }
  void print_ratio(const char* what, const char* ours, const char* theirs) const {
    const auto a = times_.find(ours);
    const auto b = times_.find(theirs);
    // A benchmark left out by a filter has no time, so its ratio is omitted and the others still
    // print.
    if (a == times_.end() || b == times_.end()) return;
    // 3 ms against 2 ms prints 1.50x.
    std::printf("%-48s %.2fx\n", what, a->second / b->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Besides printing the size, this builds the text and the records before anything is timed.
  std::printf("flight file: %zu bytes, %zu rows\n", flight_text().size(), flight_records().filter_photos->size());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nratios of CPU time (ours / nlohmann; below 1 is faster):\n");
  // The ratios can be printed only now, since the reporter gets its times while the benchmarks
  // run.
  reporter.print_ratio("read into records / nlohmann parse (goal <= 1.5)", "BM_ReadRecordsTextRoad", "BM_NlohmannParse");
  reporter.print_ratio("read file into records / nlohmann parse", "BM_ReadRecordsFromFile", "BM_NlohmannParse");
  reporter.print_ratio("write compact / nlohmann dump() (goal <= 1)", "BM_WriteCompact", "BM_NlohmannDumpCompact");
  reporter.print_ratio("write indented / nlohmann dump(2) (goal <= 1)", "BM_WriteIndented", "BM_NlohmannDumpIndented");
  benchmark::Shutdown();
  return 0;
}
