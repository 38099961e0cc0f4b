#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/io/nrbf/Graph.h"

namespace sw::nrbf {

/// Caps that bound the memory and time one untrusted stream can cost. The defaults are far
/// above any save file (a few kilobytes, a few dozen objects).
struct ReaderLimits {
  std::size_t maxInputBytes = std::size_t{8} << 20;
  std::size_t maxObjects = std::size_t{1} << 18;  // objects plus libraries
  /// Member values plus array elements over the whole stream; a null run costs one per null.
  std::size_t maxValues = std::size_t{1} << 20;
  std::size_t maxMembers = std::size_t{1} << 12;  // members of one class layout
  std::size_t maxDepth = 64;                      // records nested in place in other records
};

/// Parses an MS-NRBF stream into a `Graph`. Nothing is instantiated from a type name: the graph
/// keeps names as text, and callers map the shapes they expect.
class Reader {
 public:
  /// Reads one whole stream: the header, records up to the message end, and nothing after it.
  /// Every length is checked against the bytes left and against limits; every reference must
  /// resolve to an object of the kind its member or array declares; cycles are refused. Throws
  /// FormatError naming the fault and its byte offset.
  static Graph Read(std::span<const std::uint8_t> bytes, const ReaderLimits& limits = {});
};

}  // namespace sw::nrbf
