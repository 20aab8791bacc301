// Mark files: writing one per flight from its camera POS file, and reading one back as POS rows.
#pragma once

#include <cstdint>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/flights/export_pos.h"
#include "config/flights/mrk_flights.h"
#include "config/image_position/pos_record.h"
#include "config/result.h"
#include "handler/runtime/app_handle.h"

namespace norva::handler::mark_file {

// Reads a camera POS file into its rows, or fails with a text.
using PosFileReader = std::function<Result<std::vector<PosRecord>>(const std::string& path)>;

// Writes "<path>/<now as Unix seconds>.mrk" for each flight, in order, from the rows of its `src`;
// `now_unix_seconds` also stands in for rows whose date-time cannot be used. Each file is written
// under a temporary name in its folder and renamed into place. Failures are logged and the next
// flight follows.
void write_mrk_files(std::uint64_t offset, const std::vector<MrkFlights>& flights, std::int64_t now_unix_seconds,
                     const PosFileReader& read_rows);

// The command: reads the clock once and writes the flights' mark files from their camera POS files
// on the program's blocking pool (in place without one); returns at once.
void create_mrk_file(const runtime::AppHandle& app, std::uint64_t offset, std::vector<MrkFlights> flights);

// The rows of a mark file's bytes in record order. Fails with "Mark文件(<path>)长度不是48的整数倍"
// for a length that is not a multiple of 48, and with "解析mrk文件为pos失败,报错信息" and the
// record's failure for a record that cannot be read (both logged). Records whose head byte is
// wrong are logged and skipped.
Result<std::vector<ExportPOS>> parse_mrk_bytes(const std::string& path, std::string_view bytes);

// The command's answer for a mark file: its rows; the system's text when the file cannot be read;
// the failures of parse_mrk_bytes behind the prefix "asset not found: ".
Result<std::vector<ExportPOS>> parse_mrk_file(const std::string& path);

// The same rows handed out in pages as they are sent: each page is the JSON text
// {"total":<all rows>,"rows":[<up to rows_per_page rows>]}, in record order. The answer is the number
// of rows; the failures are parse_mrk_file's, before any page.
Result<std::size_t> send_mrk_file_pages(const std::string& path, std::size_t rows_per_page,
                                        const std::function<void(std::string page_json)>& send);

}  // namespace norva::handler::mark_file
