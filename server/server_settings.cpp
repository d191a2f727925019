/*
 * Turns the command line into ServerOptions by way of one table of flags. ParseServerOptions looks
 * up each name, settles its value and calls the flag's setter, while ServerUsage prints the same
 * table as help, so an option's parsing and its help text come from one entry. Options left out
 * keep the defaults of ServerSettings.
 */
#include "server/server_settings.h"

#include <charconv>
#include <functional>

namespace sinkhole::server {
namespace {

using Setter = std::function<std::string(ServerOptions&, const std::string& value)>;

struct Flag {
  const char* name;
  const char* value;  // what the value is called in the help; nullptr for a switch
  const char* help;
  // Returns an empty string once the value is stored, or else the words that follow the flag's
  // name in the error.
  Setter set;
};

template <class T>
Setter Whole(T lo, T hi, std::function<void(ServerOptions&, T)> store) {
  // Captures by copy, since the setter lives on in the static table after Whole has returned.
  return [=](ServerOptions& o, const std::string& value) {
    T n{};
    const char* end = value.data() + value.size();
    const auto [p, ec] = std::from_chars(value.data(), end, n);
    // Both bounds are allowed values. The test of p against end turns away trailing text: "80x"
    // reads as 80 but stops before the x. from_chars itself takes no leading space or plus sign.
    if (ec != std::errc() || p != end || n < lo || n > hi) {
      return "takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    }
    store(o, n);
    return std::string();
  };
}

const std::vector<Flag>& Flags() {
  // Built on the first call and kept for the whole run, so the pointers that Find returns stay
  // valid.
  static const std::vector<Flag> flags = {
      {"--address", "A", "listen on this IPv4 address (127.0.0.1; 0.0.0.0 for every interface)",
       [](ServerOptions& o, const std::string& v) {
         o.settings.address = v;
         return std::string();
       }},
      {"--port", "P", "listen on this TCP port (7447; 0 for any free one)",
       Whole<int>(0, 65535, [](ServerOptions& o, int p) { o.settings.port = static_cast<uint16_t>(p); })},
      {"--max-clients", "N", "take at most N clients at once (512)",
       Whole<int>(1, 100000, [](ServerOptions& o, int n) { o.settings.maxClients = n; })},
      {"--per-address", "N", "take at most N connections from one address (8)",
       Whole<int>(1, 100000, [](ServerOptions& o, int n) { o.settings.connectionsPerAddress = n; })},
      {"--match-people", "N", "start a match once N people wait (as many as it has seats)",
       Whole<int>(1, online::kMaxSeats, [](ServerOptions& o, int n) { o.settings.peoplePerMatch = n; })},
      {"--fill-seconds", "S", "start a match with bots once its first person has waited S seconds (3)",
       Whole<int>(0, 3600, [](ServerOptions& o, int s) { o.settings.fillWait = std::chrono::seconds(s); })},
      {"--match-binary", "PATH", "run each match with this program (this server's own matches)",
       [](ServerOptions& o, const std::string& v) {
         o.settings.matchBinary = v;
         return std::string();
       }},
      {"--match", "FD", "run one match over the socket FD (how the server starts its matches)",
       Whole<int>(0, 1 << 20, [](ServerOptions& o, int fd) { o.matchFd = fd; })},
      {"--help", nullptr, "show this help",
       [](ServerOptions& o, const std::string&) {
         o.help = true;
         return std::string();
       }},
  };
  return flags;
}

const Flag* Find(const std::string& name) {
  for (const Flag& f : Flags()) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

}  // namespace

std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& error) {
  ServerOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Splits at the first '=', so "--port=80" gives --port and 80, and a value may hold a further
    // '='. An argument without the leading dashes is left whole.
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    const Flag* flag = Find(name);
    if (!flag) {
      error = "unknown option " + args[i];
      return std::nullopt;
    }
    if (flag->value && !value) {
      // A next argument that begins with "--" is taken for another option and not for the value;
      // the '=' form still lets such a value through.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        error = name + " needs a value (" + flag->value + ")";
        return std::nullopt;
      }
      // Moves i past the value, so the loop does not read it as an option.
      value = args[++i];
    }
    if (!flag->value && value) {
      error = name + " takes no value";
      return std::nullopt;
    }
    // Reached by "--port=" as well as by an empty argument after the name.
    if (flag->value && value->empty()) {
      error = name + " needs a value (" + flag->value + ")";
      return std::nullopt;
    }
    // Setters run in the order given, so a repeated option ends with its last value. One refusal
    // drops all that was stored before it, as o is not returned.
    if (const std::string refused = flag->set(o, value.value_or("")); !refused.empty()) {
      error = name + " " + refused;
      return std::nullopt;
    }
  }
  return o;
}

std::string ServerUsage() {
  std::string out = "usage: sinkhole-server [options]\n\nThe match server of Sinkhole's online arena.\n\n";
  for (const Flag& f : Flags()) {
    std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
    // Pads the left column to 24 characters but leaves at least two spaces before the help: a left
    // part of 25 becomes 27.
    left.resize(std::max<size_t>(left.size() + 2, 24), ' ');
    out += left + f.help + "\n";
  }
  return out;
}

}  // namespace sinkhole::server
