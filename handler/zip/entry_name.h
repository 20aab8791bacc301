// How an archive entry's name is read and where it may be written: the text decoding of stored
// name bytes and the rule that keeps every written name inside the extraction folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva::handler::zip {

// The name of an entry whose UTF-8 flag is clear, decoded from its stored bytes: after a byte-order
// mark the rest as UTF-8, UTF-16LE or UTF-16BE; otherwise all bytes as GBK (GB 18030). None when
// the bytes are malformed in that encoding (the caller then keeps the archive's own reading).
std::optional<std::string> decode_unflagged_name(std::string_view raw);

// The components of `name` below the extraction folder, with "." dropped and ".." applied, split at
// "/" and "\\". None when the name is not safe: it holds a NUL, starts at a root or with a drive
// ("C:"), or climbs above the top through "..". The list is empty for a name that stays at the top
// (".", "a/..").
std::optional<std::vector<std::string>> safe_components(std::string_view name);

// True when the name ends in "/" or "\\" (a folder entry).
bool names_folder(std::string_view name);

}  // namespace norva::handler::zip
