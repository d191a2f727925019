#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>

namespace engine {

// The serialiser between plain records and JSON text. A record type gives
// nlohmann-json's to_json / from_json (or NLOHMANN_DEFINE_TYPE_* macros);
// these helpers add the compact text form and a parse that never throws.
// Records with an ordered_json to_json keep their own key order.
template <class Record>
std::string ToJsonText(const Record& record) {
  if constexpr (std::is_constructible_v<nlohmann::ordered_json, const Record&> &&
                requires(nlohmann::ordered_json& j, const Record& r) { to_json(j, r); }) {
    nlohmann::ordered_json j = record;
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  } else {
    nlohmann::json j = record;
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
}

// Nothing when the text is not JSON or does not fit the record.
template <class Record>
std::optional<Record> FromJsonText(const std::string& text) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  try {
    return j.get<Record>();
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace engine
