// The record store's two heavy paths, as whole processes for run_store_bench.sh:
//   store_bench make DIR   200 route files of 20,000 points under DIR/userData/waylines, and
//                          DIR/route_100k.json, the argument of a 100,000-point route
//   store_bench read DIR   what read_json does: every route file read, the reply array written
//   store_bench add DIR    what add_wayline_json does: the argument parsed and decoded, the route
//                          file written (DIR/out/userData/waylines)
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "config/codec/codec.h"
#include "handler/json/json_store.h"

namespace {

using norva::WayLineMission;

WayLineMission route(std::uint64_t create_time, int points) {
  WayLineMission r;
  r.id = create_time;
  r.path = "/routes/" + std::to_string(create_time);
  r.name = "route " + std::to_string(create_time);
  r.createTime = create_time;
  r.missionType = norva::MissionType::Surface;
  std::vector<std::vector<double>> line;
  line.reserve(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) line.push_back({113.9 + i * 1e-6, 22.5 + i * 3e-7, 100.0 + (i % 7) * 0.25});
  r.flightLine = std::move(line);
  r.polygon = std::vector<double>{113.9, 22.5, 0, 113.95, 22.5, 0, 113.95, 22.55, 0};
  return r;
}

int make(const std::filesystem::path& dir) {
  for (int i = 0; i < 200; ++i) {
    if (auto added = norva::handler::json_store::add_json_record(norva::JsonRecord{route(1000 + i, 20000)}, dir); !added) {
      std::cerr << added.error() << '\n';
      return 1;
    }
  }
  std::ofstream(dir / "route_100k.json") << norva::codec::to_compact(route(7, 100000));
  return 0;
}

int read(const std::filesystem::path& dir) {
  auto records = norva::handler::json_store::read_user_data_json(2, dir);
  if (!records) {
    std::cerr << records.error() << '\n';
    return 1;
  }
  const std::string reply = norva::serialize_json_records(*records);
  std::cout << records->size() << " routes, reply " << reply.size() << " bytes\n";
  return 0;
}

int add(const std::filesystem::path& dir) {
  std::ifstream in(dir / "route_100k.json", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const auto args = norva::codec::read_text<norva::codec::Json>(text.str());
  if (!args) return 1;
  auto mission = norva::codec::read_value<WayLineMission>(*args);
  if (!mission) {
    std::cerr << mission.error() << '\n';
    return 1;
  }
  auto added = norva::handler::json_store::add_json_record(norva::JsonRecord{std::move(*mission)}, dir / "out");
  if (!added) std::cerr << added.error() << '\n';
  return added ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: store_bench make|read|add DIR\n";
    return 2;
  }
  const std::string mode = argv[1];
  const std::filesystem::path dir = argv[2];
  if (mode == "make") return make(dir);
  if (mode == "read") return read(dir);
  if (mode == "add") return add(dir);
  return 2;
}
