#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Broken content: names the resource path, the object path inside it and the
// field, so that whoever wrote the content can find the fault.
class TemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
