#pragma once

namespace sw {

/// Sets the C allocator up for a frame loop; call once at the start of main.
///
/// glibc keeps freed small blocks in "fast" lists and merges them all at once
/// on the next large allocation or free. After a scene change frees tens of
/// thousands of small objects, that merge stalls a single frame for many
/// milliseconds; with the fast lists off, each free merges its block there and
/// then, and the same work is spread over the frames that free them. Has no
/// effect with other C libraries.
void TuneAllocatorForFrames();

}  // namespace sw
