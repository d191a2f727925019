#include "app/options.h"

#include <charconv>
#include <cstdlib>

namespace sinkhole {
namespace {
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}
}  // namespace

std::string Usage() {
  return "usage: sinkhole [options]\n"
         "  --headless            run without a window\n"
         "  --frames K            stop after K frames\n"
         "  --level N             start level N (headless play)\n"
         "  --bot                 let the steering bot play\n"
         "  --bot-skill X         0..1: how well the bot plays (1, its best, by default)\n"
         "  --autoplay K          play K levels through the real screens (headless)\n"
         "  --report json         print a JSON report as the last line\n"
         "  --seed S              seed of the random generator\n"
         "  --data-dir DIR        folder of the save file and the log\n"
         "  --lang zh|en|ja       language of the texts\n"
         "  --log                 write sinkhole.log in the data folder\n"
         "  --screenshot F.png    render frame --at-frame K to a PNG and exit\n"
         "  --at-frame K          frame of the screenshot\n"
         "  --resources bundles   load the content from asset bundles (builtin: from assets/)\n"
         "  --bundle-dir DIR      the shipped bundles (default: build/bundles)\n"
         "  --help                this text\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    auto number = [&](auto& out) {
      std::string text;
      if (!value(text)) return false;
      if (!ParseNumber(text, out)) {
        error = a + ": not a number: " + text;
        return false;
      }
      return true;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--bot") {
      o.bot = true;
    } else if (a == "--log") {
      o.log = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--bot-skill") {
      std::string text;
      if (!value(text)) return std::nullopt;
      char* end = nullptr;
      o.botSkill = std::strtof(text.c_str(), &end);
      if (end != text.c_str() + text.size() || !(o.botSkill >= 0 && o.botSkill <= 1)) {
        error = "--bot-skill takes a number from 0 to 1";
        return std::nullopt;
      }
      o.bot = true;
    } else if (a == "--frames") {
      if (!number(o.frames)) return std::nullopt;
    } else if (a == "--at-frame") {
      if (!number(o.atFrame)) return std::nullopt;
    } else if (a == "--autoplay") {
      if (!number(o.autoplay)) return std::nullopt;
    } else if (a == "--seed") {
      uint64_t s = 0;
      if (!number(s)) return std::nullopt;
      o.seed = s;
    } else if (a == "--level") {
      int l = 0;
      if (!number(l)) return std::nullopt;
      if (l < 1) {
        error = "--level must be 1 or more";
        return std::nullopt;
      }
      o.level = l;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--report") {
      if (!value(o.report)) return std::nullopt;
      if (o.report != "json") {
        error = "--report takes json";
        return std::nullopt;
      }
    } else if (a == "--lang") {
      if (!value(o.lang)) return std::nullopt;
      if (o.lang != "zh" && o.lang != "en" && o.lang != "ja") {
        error = "--lang takes zh, en or ja";
        return std::nullopt;
      }
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--resources") {
      if (!value(o.resources)) return std::nullopt;
      if (o.resources != "bundles" && o.resources != "builtin") {
        error = "--resources takes bundles or builtin";
        return std::nullopt;
      }
      if (o.resources == "builtin") o.resources.clear();
    } else if (a == "--bundle-dir") {
      if (!value(o.bundleDir)) return std::nullopt;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  if (!o.bundleDir.empty() && o.resources != "bundles") {
    error = "--bundle-dir needs --resources bundles";
    return std::nullopt;
  }
  return o;
}

}  // namespace sinkhole
