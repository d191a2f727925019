#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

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

// A text kept by a player (a save) that a strict JSON reader would refuse
// whole for one bad value, made readable with the least change: in texts,
// bytes that are not UTF-8, lone surrogates, unknown escapes and raw control
// characters become U+FFFD; numbers beyond the range of a double become the
// largest one of their sign. Each change is described in `mended`, named by
// the key of the top-level member it was found in. Everything else, broken
// syntax included, is left for the reader to refuse.
std::string MendJsonText(std::string_view text, std::vector<std::string>* mended = nullptr);

}  // namespace engine
