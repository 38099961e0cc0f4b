#pragma once

#include <cstdint>
#include <vector>

#include "engine/io/nrbf/Graph.h"

namespace sw::nrbf {

/// Writes a `Graph` as an MS-NRBF stream laid out the way .NET's BinaryFormatter lays it out, so
/// that BinaryFormatter reads it back: objects in the order they are first referenced, each
/// array and class as a record of its own reached by a reference, value types in place, each
/// string in place where first met and by reference after, layouts reused through ClassWithId,
/// runs of null elements as null-run records.
class Writer {
 public:
  /// Throws std::invalid_argument for a graph the reader would refuse (a dangling reference, a
  /// value that does not match its member's type, a cycle, text that is not UTF-8, an invalid
  /// DateTime), so that nothing is written that cannot be read back.
  static std::vector<std::uint8_t> Write(const Graph& graph);
};

}  // namespace sw::nrbf
