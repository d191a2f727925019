#pragma once

// The pieces of a match's JSON report that the headless run and the online
// run both write, so that the two reports read alike.
#include <nlohmann/json.hpp>
#include <string>

namespace sinkhole {

// Seconds as the report gives them, to the hundredth.
double Hundredths(double seconds);
// The second at which the hole named `name` reached each level, in order.
nlohmann::ordered_json LevelSecondsJson(const std::string& name);
// Who swallowed whom and when, in order.
nlohmann::ordered_json SwallowsJson();

}  // namespace sinkhole
