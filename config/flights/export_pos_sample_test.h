// A mark-file row and a scratch folder shared by the POS export tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "config/flights/export_pos.h"

namespace norva {

inline ExportPOS mark_row() {
  ExportPOS row;
  row.Id = "0001";
  row.Camera = 3;
  row.Group = "G1";
  row.Lat = 30.5;
  row.Lon = 120.25;
  row.Pitch = -90.0;
  row.Roll = 0.0;
  row.Yaw = 12.5;
  row.Q = 50;
  row.Date = "2024.05.06";
  row.Time = "10.11.12";
  return row;
}

// A folder of its own for each test, removed afterwards.
class ExportPosFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("norva_export_pos_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

}  // namespace norva
