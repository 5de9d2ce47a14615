/*
 * Stores and samples the pixels of a bounded area, and does the arithmetic of such areas. A Tile
 * checks its size, then has Memory take zeroed pixels from mmap or calloc, so a new tile is
 * transparent. Memory reports what it takes and gives back to counters for the process and for the
 * thread. Tile::Watch uses the thread's counters to tell the peak during a stretch of work, so
 * watches on one thread must end in the reverse of the order in which they began.
 */
#include "platform/desktop/filters/tile.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <sys/mman.h>

Rgba Rgba::premultiplying(QZColor color)
{
    return Rgba{color.red, color.green, color.blue, 1} * color.alpha;
}

QZColor Rgba::unpremultiplied() const
{
    return a > 0 ? QZColor{r / a, g / a, b / a, a} : QZColor{0, 0, 0, 0};
}

PixelArea PixelArea::enclosing(QZRect rect)
{
    // Negated so that a NaN size also counts as empty.
    if (!(rect.width > 0 && rect.height > 0))
        return {};
    const Place corners[] = {{rect.x, rect.y}, {double(rect.x) + rect.width, double(rect.y) + rect.height}};
    return enclosing(corners);
}

PixelArea PixelArea::enclosing(std::span<const Place> places)
{
    Place low{edge, edge}, high{-edge, -edge};
    for (const auto [x, y] : places) {
        if (!std::isfinite(x + y))
            continue;
        low = {std::min(low.x, x), std::min(low.y, y)};
        high = {std::max(high.x, x), std::max(high.y, y)};
    }
    // The rounding errors of a quarter turn must not add a row of pixels.
    constexpr double slack = 1e-3;
    // Clamped before the cast, since converting a double beyond the range of int is undefined.
    const auto inPlane = [](double value) { return int(std::clamp<double>(value, -edge, edge)); };
    // With the slack, a right edge at 100.0000001 gives 100 where a plain ceil() would give 101.
    return {inPlane(std::floor(low.x + slack)), inPlane(std::floor(low.y + slack)),
            inPlane(std::ceil(high.x - slack)), inPlane(std::ceil(high.y - slack))};
}

PixelArea PixelArea::operator&(PixelArea other) const
{
    const PixelArea common{std::max(left, other.left), std::max(bottom, other.bottom),
                           std::min(right, other.right), std::min(top, other.top)};
    return common.isEmpty() ? PixelArea{} : common;
}

PixelArea PixelArea::operator|(PixelArea other) const
{
    // The bounds of an empty area count for nothing, so a union can be built up starting from one.
    if (isEmpty() || other.isEmpty())
        return isEmpty() ? other : *this;
    return {std::min(left, other.left), std::min(bottom, other.bottom), std::max(right, other.right),
            std::max(top, other.top)};
}

namespace {

constexpr size_t kPage = 4096, kHugePage = size_t(2) << 20;

// Under the address sanitizer all memory comes from the allocator, which checks every access.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kMapsMemory = false;
#else
constexpr bool kMapsMemory = true;
#endif

// Begins at a huge page, so that all but the last of the area can lie on them; the rest, on small pages,
// takes no more memory than it needs.
void* mapHugePages(size_t size)
{
    const size_t mapped = size + kHugePage;
    void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(area);
    // For a size of 3 MiB, 5 MiB are mapped. If they start at 5 MiB, the result begins at 6, and
    // what lies before 6 and after 9 is given back. The size must be a multiple of kPage, since
    // munmap() needs an address on a page boundary.
    const uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        munmap(area, aligned - start);
    if (const size_t after = start + mapped - (aligned + size))
        munmap(reinterpret_cast<void*>(aligned + size), after);
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE); // only a hint
    return reinterpret_cast<void*>(aligned);
}

// What tiles hold: in all, and of those made on each thread (a tile freed on another thread is taken from
// that thread's count, which only the thread's own watches read, as differences).
std::atomic<int64_t> gBytesHeld = 0, gMostBytesHeld = 0;
thread_local int64_t tBytesHeld = 0, tMostBytesHeld = 0;

void holding(size_t bytes)
{
    const int64_t held = gBytesHeld.fetch_add(int64_t(bytes), std::memory_order_relaxed) + int64_t(bytes);
    int64_t most = gMostBytesHeld.load(std::memory_order_relaxed);
    // A failed exchange loads the current peak into `most`, so the loop ends once another thread
    // has recorded as much.
    while (held > most && !gMostBytesHeld.compare_exchange_weak(most, held, std::memory_order_relaxed)) {
    }
    tBytesHeld += int64_t(bytes);
    tMostBytesHeld = std::max(tMostBytesHeld, tBytesHeld);
}

void letGo(size_t bytes)
{
    gBytesHeld.fetch_sub(int64_t(bytes), std::memory_order_relaxed);
    // Can fall below zero on a thread that frees tiles made elsewhere.
    tBytesHeld -= int64_t(bytes);
}

size_t countOf(PixelArea area)
{
    if (area.count() > Tile::mostPixels)
        throw std::bad_alloc();
    return size_t(area.count());
}

} // namespace

Tile::Memory::Memory(size_t count) : mCount(count)
{
    const size_t bytes = count * sizeof(Rgba);
    if (kMapsMemory && bytes >= kHugePage) {
        mMapped = (bytes + kPage - 1) & ~(kPage - 1);
        mPixels = static_cast<Rgba*>(mapHugePages(mMapped));
    } else if (count) {
        mPixels = static_cast<Rgba*>(std::calloc(count, sizeof(Rgba)));
        if (!mPixels)
            throw std::bad_alloc();
    }
    // Counted last, so that a failed allocation adds nothing. The sum leaves out the rounding of a
    // mapping, and the destructor must take off the same sum.
    holding(count * sizeof(Rgba));
}

Tile::Memory::Memory(const Memory& other) : Memory(other.mCount)
{
    if (mCount)
        std::memcpy(mPixels, other.mPixels, mCount * sizeof(Rgba));
}

Tile::Memory::Memory(Memory&& other) noexcept
    : mPixels(std::exchange(other.mPixels, nullptr)),
      mCount(std::exchange(other.mCount, 0)),
      mMapped(std::exchange(other.mMapped, 0))
{
}

Tile::Memory& Tile::Memory::operator=(Memory other) noexcept
{
    // `other` is already a copy or a moved value, so a copy that throws leaves this one untouched.
    // It carries the old memory away and frees it.
    std::swap(mPixels, other.mPixels);
    std::swap(mCount, other.mCount);
    std::swap(mMapped, other.mMapped);
    return *this;
}

Tile::Memory::~Memory()
{
    letGo(mCount * sizeof(Rgba));
    // Zero for memory from calloc, and also after a move, when free() gets a null pointer and does
    // nothing.
    if (mMapped)
        munmap(mPixels, mMapped);
    else
        std::free(mPixels);
}

Tile::Tile(PixelArea area) : mArea(area), mPixels(countOf(area)) {}

int64_t Tile::bytesHeld()
{
    return gBytesHeld.load(std::memory_order_relaxed);
}

int64_t Tile::mostBytesHeld()
{
    return gMostBytesHeld.load(std::memory_order_relaxed);
}

void Tile::resetMostBytesHeld()
{
    // Restarts from what is held now, since those tiles still take memory.
    gMostBytesHeld.store(bytesHeld(), std::memory_order_relaxed);
}

// Lowers the thread's peak to what it holds now and keeps the old peak for the destructor to
// restore. If an outer watch began at 100 and saw 500, an inner one that goes from 200 to 300
// reports 100, and the outer one still reports 400.
Tile::Watch::Watch() : mStart(tBytesHeld), mMostBefore(std::exchange(tMostBytesHeld, tBytesHeld)) {}

Tile::Watch::~Watch()
{
    tMostBytesHeld = std::max(tMostBytesHeld, mMostBefore);
}

int64_t Tile::Watch::mostBytes() const
{
    return tMostBytesHeld - mStart;
}

Rgba Tile::sample(Place place) const
{
    const double left = std::floor(place.x - 0.5), bottom = std::floor(place.y - 0.5);
    // Written so that NaN and infinity fail it too, before the casts to int.
    if (!(std::abs(left) <= PixelArea::edge && std::abs(bottom) <= PixelArea::edge))
        return {};
    const int x = int(left), y = int(bottom);
    // The place (10.75, 4.5) lies a quarter of the way from pixel 10 to pixel 11, exactly on row
    // 4. Pixels beyond the tile count as transparent, so samples fade out at its edges.
    const float across = float(place.x - 0.5 - left), up = float(place.y - 0.5 - bottom);
    const auto pixel = [&](int dx, int dy) {
        return mArea.contains(x + dx, y + dy) ? at(x + dx, y + dy) : Rgba{};
    };
    return mix(mix(pixel(0, 0), pixel(1, 0), across), mix(pixel(0, 1), pixel(1, 1), across), up);
}

void Tile::paste(const Tile& other)
{
    // Without overlap this is an empty area, and no row is copied.
    const PixelArea common = mArea & other.mArea;
    for (int y = common.bottom; y < common.top; ++y)
        std::copy_n(&other.at(common.left, y), common.width(), &at(common.left, y));
}
