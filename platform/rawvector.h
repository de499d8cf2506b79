// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace quorvel {

// An allocator whose containers leave the elements they grow by unset (default
// initialised): a buffer that is written whole right after it is sized is not
// first filled with zeros, a pass over all of its memory for nothing.
template <class T> class DefaultInitAllocator : public std::allocator<T> {
public:
    template <class U> struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() = default;
    template <class U> DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept { }

    // Elements made from values are made by the container's own
    // std::construct_at, since nothing here takes those arguments.
    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
};

// A vector whose resize() leaves new elements of a trivial type unset, for
// one that is filled right after it is sized.
template <class T> using RawVector = std::vector<T, DefaultInitAllocator<T>>;

} // namespace quorvel
