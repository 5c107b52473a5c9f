// Counting replacements of the global allocation functions, for the tests that prove a
// path allocates nothing. Include it in exactly one file of an executable of its own.
#pragma once

#include <cstdlib>
#include <new>

namespace alloc_counter {
inline bool counting = false;  // count only while set (all allocations when always set)
inline long allocations = 0;
inline void note() {
    if (counting) ++allocations;
}

// Counts the allocations made while it lives.
class TScope {
public:
    TScope() : before_(allocations), was_(counting) { counting = true; }
    ~TScope() { counting = was_; }
    long count() const { return allocations - before_; }

private:
    long before_;
    bool was_;
};

// The allocations f makes.
template <class F>
long allocationsIn(F&& f) {
    TScope scope;
    f();
    return scope.count();
}
}  // namespace alloc_counter

void* operator new(std::size_t n) {
    alloc_counter::note();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    alloc_counter::note();
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
