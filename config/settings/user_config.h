// The user's own configuration and signed-in account, kept in userData/settings/settings.json.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "config/codec/codes.h"
#include "config/codec/record.h"

namespace norva {

enum class UserRole : std::uint8_t {
  User = 0,
  Admin = 1,
  Develop = 2,
  ProductManager = 3,
  Produce = 4,
  TechnicalSupport = 5,
  AfterSales = 6
};

struct UserInfo {
  std::uint64_t id = 0;
  std::optional<std::string> username;
  std::optional<std::string> email;
  std::optional<std::string> phone;
  std::string token;  // the access token: plain in memory and towards the front end only
  UserRole role = UserRole::User;

  bool operator==(const UserInfo&) const = default;
};

struct UserConfig {
  std::string language;
  std::string theme;
  bool skip_login = false;
  std::optional<std::string> cc_engine_path;
  std::optional<UserInfo> user_info;
  std::optional<std::string> ignore_version;

  bool operator==(const UserConfig&) const = default;
};

std::string_view user_role_name(UserRole role);

}  // namespace norva

template <>
struct norva::codec::IntCodeInfo<norva::UserRole> {
  static constexpr std::array<std::uint8_t, 7> values{0, 1, 2, 3, 4, 5, 6};
};

template <>
struct norva::codec::Codec<norva::UserInfo> : norva::codec::RecordCodec<norva::UserInfo> {};
template <>
struct norva::codec::Codec<norva::UserConfig> : norva::codec::RecordCodec<norva::UserConfig> {};
// Defined with the field lists in user_config_codec.cpp.
extern template struct norva::codec::RecordCodec<norva::UserInfo>;
extern template struct norva::codec::RecordCodec<norva::UserConfig>;
