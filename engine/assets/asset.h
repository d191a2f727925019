#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// Something stored in the built-in resource store, addressed by its resource
// path: segments separated by "/" and no extension ("AudioClip/btn").
class Asset {
 public:
  Asset(std::string path, std::string file) : path_(std::move(path)), file_(std::move(file)) {}
  virtual ~Asset() = default;
  const std::string& path() const { return path_; }
  const std::string& file() const { return file_; }
  // The last segment of the path.
  std::string name() const;

 private:
  std::string path_;
  std::string file_;
};

class TextAsset final : public Asset {
 public:
  TextAsset(std::string path, std::string file, std::string text)
      : Asset(std::move(path), std::move(file)), text_(std::move(text)) {}
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Pictures and sounds are decoded by the renderer and the audio device, and
// read only then: from their file, or, for an asset from a bundle (which has
// no file of its own), from where the bundle says.
class EncodedAsset : public Asset {
 public:
  using ByteSource = std::function<std::shared_ptr<const std::string>()>;

  EncodedAsset(std::string path, std::string file, ByteSource source = nullptr)
      : Asset(std::move(path), std::move(file)), source_(std::move(source)) {}
  // The encoded file, read now; nothing when it cannot be read.
  std::shared_ptr<const std::string> Bytes() const;

 private:
  ByteSource source_;
};

class TextureAsset final : public EncodedAsset {
 public:
  using EncodedAsset::EncodedAsset;
};

class AudioClipAsset final : public EncodedAsset {
 public:
  using EncodedAsset::EncodedAsset;
};

class ShaderAsset final : public Asset {
 public:
  ShaderAsset(std::string path, std::string file, std::string source)
      : Asset(std::move(path), std::move(file)), source_(std::move(source)) {}
  const std::string& source() const { return source_; }

 private:
  std::string source_;
};

// A stored tree of objects with transforms and components (a JSON file).
class Template final : public Asset {
 public:
  Template(std::string path, std::string file, nlohmann::json root)
      : Asset(std::move(path), std::move(file)), root_(std::move(root)) {}
  const nlohmann::json& root() const { return root_; }

 private:
  nlohmann::json root_;
};

}  // namespace engine
