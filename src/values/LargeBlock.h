#pragma once

#include <cstddef>

/// Raw memory for tables of a million entries. A block of a few megabytes or more is mapped
/// on its own, aligned for large pages and with large pages asked for, and it grows by moving
/// its pages instead of copying them: a million-row table then costs a few hundred page faults
/// instead of tens of thousands, and a growth never holds the table twice. Smaller blocks come
/// from the C library as usual.
namespace LargeBlock {

/// Bytes from which a block is mapped on its own (half a large page, so a table of a few
/// thousand rows stays with the C library).
inline constexpr std::size_t MappedFrom = std::size_t(1) << 20;

/// A block of at least `bytes` (not zeroed); nullptr when the system refuses it.
void *allocate(std::size_t bytes);
/// The block grown or shrunk to `newBytes`, its first min(old, new) bytes kept; nullptr (and
/// the old block untouched) when the system refuses it. `oldBytes` is what the block was
/// allocated or last reallocated with.
void *reallocate(void *block, std::size_t oldBytes, std::size_t newBytes);
/// Returns a block; nullptr is ignored.
void release(void *block, std::size_t bytes);

} // namespace LargeBlock
