// pos_to_kv_bench POSEMILL ROWS: times the key/value client over ROWS photo rows with up to eight
// calculators at once and with one at a time, and one file-mode run over the same rows written as
// a POS file; prints milliseconds per row and the ratios.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "handler/pos_calculator/calculator.h"

namespace fs = std::filesystem;
using norva::handler::pos_calculator::CalculatorSetup;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: pos_to_kv_bench POSEMILL ROWS\n");
    return 2;
  }
  const int count = std::atoi(argv[2]);
  const fs::path root = fs::temp_directory_path() / "norva_pos_to_kv_bench";
  // Clears what an interrupted run left behind; copy_file below throws when its target already
  // exists.
  fs::remove_all(root);
  fs::create_directories(root / "bin" / "config");
  fs::create_directories(root / "work");
  fs::copy_file(argv[1], root / "bin" / "posemill");
  // The single offset row carries the camera and drone names that the runs below ask for, "NORVA
  // K880 PRO" and "Test Drone".
  std::ofstream(root / "bin" / "config" / "offset.csv")
      << "Name,Type,Model,Drone,Aircraft,downToPos.x,downToPos.y,downToPos.z,frontToDown.x,frontToDown.y,frontToDown.z\n"
         "NORVA K880 PRO,5,,Test Drone,TD,0.1,0.02,0.2,0.05,0.03,-0.02\n";
  const CalculatorSetup setup{root / "bin" / "posemill", root / "work"};

  std::vector<norva::FilterPos> rows;
  // The POS file is filled in the same loop as the row vector, so file mode and the key/value
  // client work on the same photos.
  std::ofstream pos(root / "POS_7.csv");
  pos << "Id,Camera,Group,Lat,Lon,AbsAlt,RltAlt,Yaw,Pitch,Roll,Q,Debug\n";
  for (int i = 0; i < count; ++i) {
    norva::FilterPos row;
    row.row_id = std::to_string(i);
    // Cameras cycle through 1 to 5 and five rows form a group: row 12 is camera 3 of group "2".
    row.camera = 1 + i % 5;
    row.group_name = std::to_string(i / 5);
    row.lat = 22.5 + i * 1e-6, row.lon = 113.9, row.abs_alt = 80, row.rlt_alt = 60;
    row.yaw = 90, row.pitch = 1.5, row.roll = -0.5;
    rows.push_back(row);
    pos << i << ',' << row.camera << ',' << row.group_name << ',' << *row.lat << ",113.9,80,60,90,1.5,-0.5,50,d\n";
  }
  // Flushes the buffered rows to disk; without it file mode could read a POS file that lacks its
  // end.
  pos.close();

  // Returns the wall time of one call in milliseconds. The callable's own result is dropped, so
  // the lambdas below hand out their counts through captured variables.
  auto time_ms = [](auto&& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  std::size_t answered = 0;
  // No limit is passed here, so the client's default number of calculators applies. The loop that
  // counts rows with a p_lat lies inside the timed span, but it is small next to running the
  // calculators.
  const double parallel = time_ms([&] {
    for (const auto& row : norva::handler::pos_calculator::pos_to_kv(setup, norva::CameraModel::NORVAK880PRO,
                                                                      "Test Drone", rows)) {
      answered += row.p_lat.has_value();
    }
  });
  // The last argument holds the client to one calculator at a time; rows and setup are the same as
  // above, so the two times differ by the concurrency.
  const double serial = time_ms([&] {
    (void)norva::handler::pos_calculator::pos_to_kv(setup, norva::CameraModel::NORVAK880PRO, "Test Drone", rows, 1);
  });
  std::size_t file_rows = 0;
  const double file_mode = time_ms([&] {
    // The map key is built from the same path as the file argument, with an empty record list as
    // its value.
    const std::map<std::string, std::vector<norva::PosRecord>> flights = {{(root / "POS_7.csv").string(), {}}};
    auto out = norva::handler::pos_calculator::calc_pos_by_file(setup, "NORVA K880 PRO", (root / "POS_7.csv").string(),
                                                                "Test Drone", flights);
    // A failed run leaves file_rows at 0, which shows up in the summary line as "file mode 0".
    if (out.ok()) file_rows = out->size();
  });
  std::printf("rows %d (answered %zu, file mode %zu), calculators at once %zu\n", count, answered, file_rows,
              norva::handler::pos_calculator::default_calculator_count());
  std::printf("parallel  %9.1f ms  %.3f ms/row\n", parallel, parallel / count);
  // The ratio is serial over parallel: 800 ms against 200 ms prints 4.00x. The next line divides
  // parallel by file mode, so a value above 1 there means file mode was faster.
  std::printf("one by one %8.1f ms  %.3f ms/row  (%.2fx the parallel time)\n", serial, serial / count, serial / parallel);
  std::printf("file mode %9.1f ms  %.4f ms/row  (parallel is %.1fx file mode)\n", file_mode, file_mode / count,
              parallel / file_mode);
  // The calculator copy and its work folder live under root, so it can go only after the last run.
  fs::remove_all(root);
  return 0;
}
