/*
 * Hands out raw blocks in one of two ways, chosen by size alone. On Linux a block of MappedFrom
 * bytes or more is an anonymous mapping rounded up to whole 2 MiB pages, aligned to that size, and
 * given MADV_HUGEPAGE; a smaller block comes from malloc, realloc and free. Because the byte count
 * decides which path a block took and how large its mapping is, reallocate() and release() must be
 * passed the size it was last allocated with.
 */
#include "LargeBlock.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

#ifdef __linux__
constexpr std::size_t LargePage = std::size_t(2) << 20;

std::size_t mappedSize(std::size_t bytes)
{
    // Rounds up to a whole number of large pages; the mask works because LargePage is a power of
    // two. Example: 1 MiB and 1.5 MiB both give 2 MiB, and 3 MiB gives 4 MiB.
    return (bytes + LargePage - 1) & ~(LargePage - 1);
}

/// Fresh zeroed pages at a large-page boundary, or nullptr.
void *mapAligned(std::size_t size)
{
    // One extra large page is mapped so that an aligned start with `size` bytes after it is sure
    // to lie inside. If the mapping starts 0.5 MiB past a boundary, 1.5 MiB at the head and 0.5
    // MiB at the tail are unmapped.
    const std::size_t span = size + LargePage;
    void *raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto begin = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (begin + LargePage - 1) & ~std::uintptr_t(LargePage - 1);
    if (aligned > begin)
        munmap(raw, aligned - begin);
    const std::uintptr_t tail = aligned + size;
    if (begin + span > tail)
        munmap(reinterpret_cast<void *>(tail), begin + span - tail);
    void *block = reinterpret_cast<void *>(aligned);
    // The result of madvise is not checked; the block works the same without large pages.
    madvise(block, size, MADV_HUGEPAGE);
    return block;
}
#endif

} // namespace

namespace LargeBlock {

void *allocate(std::size_t bytes)
{
#ifdef __linux__
    if (bytes >= MappedFrom)
        return mapAligned(mappedSize(bytes));
#endif
    // A zero-byte request asks for one byte, so that malloc is given a nonzero size.
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void *reallocate(void *block, std::size_t oldBytes, std::size_t newBytes)
{
    if (block == nullptr)
        return allocate(newBytes);
#ifdef __linux__
    const bool wasMapped = oldBytes >= MappedFrom;
    const bool willMap = newBytes >= MappedFrom;
    if (wasMapped && willMap) {
        const std::size_t oldSize = mappedSize(oldBytes);
        const std::size_t newSize = mappedSize(newBytes);
        // Both sizes round to the same mapping, e.g. 3 MiB grown to 3.5 MiB stays within 4 MiB, so
        // the block is returned as it is.
        if (newSize == oldSize)
            return block;
        if (newSize < oldSize) {
            munmap(static_cast<char *>(block) + newSize, oldSize - newSize);
            return block;
        }
        // Grown where it is when the addresses after it are free; otherwise its pages move
        // whole onto a new aligned range, which keeps them large.
        if (mremap(block, oldSize, newSize, 0) != MAP_FAILED)
            return block;
        void *target = mapAligned(newSize);
        if (target == nullptr)
            return nullptr;
        // MREMAP_FIXED moves the pages onto the freshly reserved aligned range and replaces it, so
        // the moved block keeps its large-page alignment. If the move fails, the reservation is
        // dropped and the old block is left as it was.
        void *moved = mremap(block, oldSize, newSize, MREMAP_MAYMOVE | MREMAP_FIXED, target);
        if (moved == MAP_FAILED) {
            munmap(target, newSize);
            return nullptr;
        }
        madvise(moved, newSize, MADV_HUGEPAGE);
        return moved;
    }
    // A block whose size crosses MappedFrom, in either direction, changes kind. The smaller of the
    // two sizes is copied into a new block of the other kind, and the old block is freed by its
    // old size.
    if (wasMapped || willMap) {
        void *other = allocate(newBytes);
        if (other == nullptr)
            return nullptr;
        std::memcpy(other, block, oldBytes < newBytes ? oldBytes : newBytes);
        release(block, oldBytes);
        return other;
    }
#endif
    (void)oldBytes;
    return std::realloc(block, newBytes == 0 ? 1 : newBytes);
}

void release(void *block, std::size_t bytes)
{
    if (block == nullptr)
        return;
#ifdef __linux__
    if (bytes >= MappedFrom) {
        // The rounded size is unmapped, the same span that mapAligned kept for this byte count.
        munmap(block, mappedSize(bytes));
        return;
    }
#endif
    (void)bytes;
    std::free(block);
}

} // namespace LargeBlock
