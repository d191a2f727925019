#pragma once

#include <optional>
#include <string>

namespace sinkhole::promo {

// The promotion cache on disk. Every file stays inside its root: names are
// single path segments, links inside the root are never
// followed, and files are written whole (a temporary file renamed over the
// old one), so a crash never leaves half a picture.

// Deletes every folder under `root` with its content, then every file in
// it; `root` stays. A link is removed, never what it points at.
void ClearFolder(const std::string& root);
// root/dir as a real folder, made when missing; a link in its place is
// replaced. False when `dir` is no single segment or the folder cannot be made.
bool EnsureFolder(const std::string& root, const std::string& dir);
// root/dir/file with exactly these bytes; `dir` empty writes root/file.
bool WriteFile(const std::string& root, const std::string& dir, const std::string& file,
               const std::string& bytes);
// Whether root/dir/file (root/file when `dir` is empty) is a plain file
// reached through no link.
bool IsPlainFile(const std::string& root, const std::string& dir, const std::string& file);
// The content of root/file when IsPlainFile holds.
std::optional<std::string> ReadFile(const std::string& root, const std::string& file);
// root/dir/file (or root/file) as a path.
std::string PathOf(const std::string& root, const std::string& dir, const std::string& file);

}  // namespace sinkhole::promo
