// The readable full name of a C++ type ("zz::TimeManager"), for the names of singleton nodes.
#pragma once

#include <string>
#include <typeinfo>

namespace zz {

std::string DemangledName(const std::type_info& type);

template <class T>
std::string TypeName() {
  return DemangledName(typeid(T));
}

}  // namespace zz
