// Names for a header row that a database can take: no two alike, letter case aside, since
// databases fold the case of column names.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace zel::layout {

class UniqueNames {
 public:
  // A name some field is given, which no other field gets as a suffixed name.
  void reserve(std::string_view name);

  // The name, or where it is taken, the name with the first free suffix _2, _3, ...: each try
  // is made once for a name, however often it repeats.
  std::string take(std::string_view name);

 private:
  // Ordered rather than hashed: a layout's names are looked up once each, and the WebAssembly
  // build, whose size counts, carries the ordered tree's code already.
  std::set<std::string> taken_;  // in lower case, as all three
  std::set<std::string> reserved_;
  std::map<std::string, std::size_t> next_suffix_;
};

}  // namespace zel::layout
