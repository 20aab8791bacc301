/*
 * Supplies the field lists behind the codecs of the user configuration and its account, and turns
 * role codes into names for diagnostic text.
 */
#include "config/codec/record_definition.h"
#include "config/settings/user_config.h"

template <>
struct norva::codec::RecordInfo<norva::UserInfo> {
  using R = norva::UserInfo;
  static constexpr std::string_view name = "UserInfo";
  static constexpr auto fields = std::tuple{
      field<&R::id>("id"),
      field<&R::username>("username"),
      field<&R::email>("email"),
      field<&R::phone>("phone"),
      field<&R::token>("token"),
      field<&R::role>("role"),
  };
};
template struct norva::codec::RecordCodec<norva::UserInfo>;

template <>
struct norva::codec::RecordInfo<norva::UserConfig> {
  using R = norva::UserConfig;
  static constexpr std::string_view name = "UserConfig";
  // Order matters for reading too: a configuration may come as an array, where values are matched
  // by position and null fills an absent optional.
  static constexpr auto fields = std::tuple{
      field<&R::language>("language"),
      field<&R::theme>("theme"),
      field<&R::skip_login>("skip_login"),
      field<&R::cc_engine_path>("cc_engine_path"),
      field<&R::user_info>("user_info"),
      field<&R::ignore_version>("ignore_version"),
  };
};
template struct norva::codec::RecordCodec<norva::UserConfig>;

namespace norva {

std::string_view user_role_name(UserRole role) {
  // Indexed by the role's number, so the names must keep the enum's order: 1 gives "Admin", 6
  // gives "AfterSales", and 7 is past the end and gives "?".
  static constexpr std::array<std::string_view, 7> names{"User",    "Admin",            "Develop",   "ProductManager",
                                                         "Produce", "TechnicalSupport", "AfterSales"};
  const auto index = static_cast<std::size_t>(role);
  return index < names.size() ? names[index] : "?";
}

}  // namespace norva
