#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// The name of a type without its namespaces ("UiManager").
std::string ShortTypeName(const std::type_info& type);

template <class T>
const std::string& TypeNameOf() {
  static const std::string name = ShortTypeName(typeid(T));
  return name;
}

}  // namespace engine
