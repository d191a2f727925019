/*
 * Turns a sectioned text file into GLSL stage sources plus a render state, and caches the result
 * by content origin and name. A lookup reads the text, pastes its includes, then parses it line by
 * line into a builder that gathers common code and a vertex and fragment stage per pass. Only
 * after the last line are the stages joined with the common code, so common code reaches stages
 * written above it too. Failures travel up as an error string and a null result, which the lookup
 * logs.
 */
#include "engine/render/shader.h"

#include <charconv>
#include <map>

#include "engine/assets/asset_source.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/log.h"

namespace engine {
namespace {
constexpr std::string_view kVersion = "#version 330 core\n";

// The words are views into `line`, so its text must outlive them. Counting '\r' as a blank lets
// directives match in files with CRLF line ends.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// Collects the stages while the file is read line by line.
struct Builder {
  enum class Section { None, Common, Vertex, Fragment };
  std::string common;
  int commonLine = 1;
  struct Stage {
    std::string code;
    int line = 1;
    bool present = false;
  };
  // Starts with one pass, so back() is valid from the first line and a file without "@pass" still
  // has a pass.
  std::vector<std::pair<Stage, Stage>> passes{1};
  Section section = Section::None;

  // Null before the first section line and right after "@pass"; Parse drops plain text found
  // there. The pointer is fetched anew for each line because adding a pass can move the stages.
  std::string* Target() {
    switch (section) {
      case Section::Common:
        return &common;
      case Section::Vertex:
        return &passes.back().first.code;
      case Section::Fragment:
        return &passes.back().second.code;
      case Section::None:
        break;
    }
    return nullptr;
  }
  // A second "@vertex" or "@fragment" in the same pass replaces the earlier stage, whereas a
  // second "@common" adds to the text already collected.
  void Enter(Section s, int nextLine) {
    section = s;
    if (s == Section::Common) commonLine = nextLine;
    if (s == Section::Vertex) passes.back().first = {{}, nextLine, true};
    if (s == Section::Fragment) passes.back().second = {{}, nextLine, true};
  }
};

// Takes exactly two words and returns false for anything it does not know, which Parse reports as
// an unknown line. When a state line is repeated, the last one wins.
bool ApplyState(const std::vector<std::string_view>& w, RenderState& state) {
  if (w.size() != 2) return false;
  if (w[0] == "@queue") {
    int q = 0;
    auto [p, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), q);
    // The number must fill the whole word: "12x" stops at the 'x' and is refused.
    if (ec != std::errc() || p != w[1].data() + w[1].size()) return false;
    state.queue = q;
    return true;
  }
  if (w[0] == "@source") {
    if (w[1] != "exact") return false;
    state.exactSource = true;
    return true;
  }
  const bool off = w[1] == "off";
  // "alpha" is accepted for "@blend" alone and then counts as on; the other switches take just
  // "on" or "off".
  if (!off && w[1] != "on" && !(w[0] == "@blend" && w[1] == "alpha")) return false;
  if (w[0] == "@blend") {
    state.blend = !off;
  } else if (w[0] == "@zwrite") {
    state.zwrite = !off;
  } else if (w[0] == "@ztest") {
    state.ztest = !off;
  } else if (w[0] == "@cull") {
    state.cull = !off;
  } else {
    return false;
  }
  return true;
}

// The text of "Shaders/<name>": from the resource store, else from the
// engine's own asset folder, so that a game or test that reads its content
// from elsewhere still has the engine's shaders.
std::optional<std::string> ShaderSource(std::string_view name) {
  const std::string path = "Shaders/" + std::string(name);
  if (auto asset =
          std::dynamic_pointer_cast<const ShaderAsset>(AssetSource::Lookup(path, AssetKind::Shader))) {
    return asset->source();
  }
  // The name becomes part of a file path below, so one with ".." in it is not looked up in the
  // asset folder.
  if (name.find("..") != std::string_view::npos) return std::nullopt;
  return ReadText(std::string(SINKHOLE_ASSET_DIR) + "/" + path + ".glsl");
}

// Pastes "@include Name" files (Shaders/Name) in place, a few levels deep.
std::optional<std::string> ExpandIncludes(std::string_view source, int depth, std::string& error) {
  std::string out;
  size_t pos = 0;
  while (pos < source.size()) {
    const size_t end = std::min(source.find('\n', pos), source.size());
    const std::string_view line = source.substr(pos, end - pos);
    pos = end + 1;
    const auto w = Words(line);
    if (!line.empty() && line[0] == '@' && w.size() == 2 && w[0] == "@include") {
      const auto included = ShaderSource(w[1]);
      // The top file has depth 0, so a file at depth 8 is still pasted but may not include
      // another. This limit also ends files that include each other in a circle.
      if (!included || depth >= 8) {
        error = included ? "includes nest too deep" : "no file to include: Shaders/" + std::string(w[1]);
        return std::nullopt;
      }
      auto inner = ExpandIncludes(*included, depth + 1, error);
      if (!inner) return std::nullopt;
      out += *inner;
      if (!out.empty() && out.back() != '\n') out += '\n';
      continue;
    }
    out.append(line);
    out += '\n';
  }
  return out;
}

std::string Stage(const std::string& common, int commonLine, const std::string& code, int line) {
  std::string out(kVersion);
  if (!common.empty()) out += "#line " + std::to_string(commonLine) + "\n" + common;
  out += "#line " + std::to_string(line) + "\n" + code;
  return out;
}
}  // namespace

// Expects includes to be pasted already; an "@include" line here is an unknown line and fails the
// parse. The state lines fill one RenderState for the whole shader, whichever pass they stand in.
std::shared_ptr<const Shader> Shader::Parse(std::string name, std::string_view source, std::string& error) {
  Builder b;
  RenderState state;
  int lineNo = 0;
  size_t pos = 0;
  // With "<=" an empty source still goes through the loop once, and then fails below for lack of a
  // vertex stage.
  while (pos <= source.size()) {
    const size_t end = std::min(source.find('\n', pos), source.size());
    const std::string_view line = source.substr(pos, end - pos);
    ++lineNo;
    pos = end + 1;
    if (!line.empty() && line[0] == '@') {
      const auto w = Words(line);
      if (w.size() == 1 && w[0] == "@common") {
        b.Enter(Builder::Section::Common, lineNo + 1);
      } else if (w.size() == 1 && w[0] == "@vertex") {
        b.Enter(Builder::Section::Vertex, lineNo + 1);
      } else if (w.size() == 1 && w[0] == "@fragment") {
        b.Enter(Builder::Section::Fragment, lineNo + 1);
      } else if (w.size() == 1 && w[0] == "@pass") {
        b.passes.emplace_back();
        // Without this reset, text after "@pass" would land in the new pass's stage without
        // marking it present.
        b.section = Builder::Section::None;
      } else if (!ApplyState(w, state)) {
        error = name + ":" + std::to_string(lineNo) + ": unknown line '" + std::string(line) + "'";
        return nullptr;
      }
      continue;
    }
    if (std::string* t = b.Target()) {
      t->append(line);
      t->push_back('\n');
    }
    if (end == source.size()) break;
  }
  auto shader = std::shared_ptr<Shader>(new Shader());
  shader->name_ = std::move(name);
  shader->state_ = state;
  // Carries the latest vertex stage forward: if pass 1 has just a fragment stage, it is paired
  // with the vertex stage of pass 0. The pointer stays good because passes no longer grows.
  const Builder::Stage* vertex = nullptr;
  for (size_t i = 0; i < b.passes.size(); ++i) {
    const auto& [v, f] = b.passes[i];
    if (v.present) vertex = &v;
    if (!vertex || !f.present) {
      error = shader->name_ + ": pass " + std::to_string(i) + " lacks a " + (vertex ? "fragment" : "vertex") +
              " stage";
      return nullptr;
    }
    shader->passes_.push_back({Stage(b.common, b.commonLine, vertex->code, vertex->line),
                               Stage(b.common, b.commonLine, f.code, f.line)});
  }
  return shader;
}

std::shared_ptr<const Shader> Shader::Find(std::string_view name) {
  // Parsed shaders are shared like every other loaded asset; a name that
  // failed is remembered too, so its error is logged once. The key holds the
  // content's origin, so a store moved elsewhere (or bundles) reads its own files.
  static std::map<std::string, std::shared_ptr<const Shader>, std::less<>> cache;
  if (name.empty()) return nullptr;
  const std::string key = AssetSource::CurrentOrigin() + "\n" + std::string(name);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::shared_ptr<const Shader> shader;
  if (auto text = ShaderSource(name)) {
    std::string error;
    if (auto source = ExpandIncludes(*text, 0, error)) {
      shader = Parse(std::string(name), *source, error);
    } else {
      // Include errors do not name the shader that was asked for, while those from Parse already
      // begin with its name.
      error = std::string(name) + ": " + error;
    }
    if (!shader) WriteLog(LogSeverity::Error, "shader " + error);
  } else {
    WriteLog(LogSeverity::Warning, "no shader named '" + std::string(name) + "'");
  }
  cache.emplace(key, shader);
  return shader;
}

// Const because shaders are handed out as pointers to const. The mark shows for every holder of
// the same cached shader.
void Shader::MarkUnsupported(std::string why) const {
  supported_ = false;
  failure_ = std::move(why);
}

}  // namespace engine
