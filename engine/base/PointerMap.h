// PointerMap: a small open-addressing hash map keyed by object address, for the per-node
// book-keeping of the scheduler and the action manager. Depends on the standard library only.
//
// Every node that enters, exits or is cleaned up asks these maps about itself several times,
// and most of the answers are "nothing here"; a node-based map pays a division per look-up
// and an allocation per insertion, which showed up as the larger part of a frame that pops a
// group of blocks. Here a look-up is a multiply, a shift and usually one probe, and entries
// live in one array. Iteration is deliberately not offered: nothing may depend on the order
// of addresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Maps `const void*` to V (default-constructible, cheap to move). Pointers returned by
// find() and operator[] stay valid until the next insertion or erase.
template <typename V>
class PointerMap {
public:
    V* find(const void* key) {
        if (size_ == 0) return nullptr;
        for (size_t i = home(key);; i = next(i)) {
            Slot& s = slots_[i];
            if (!s.used) return nullptr;
            if (s.key == key) return &s.value;
        }
    }
    const V* find(const void* key) const { return const_cast<PointerMap*>(this)->find(key); }
    bool contains(const void* key) const { return find(key) != nullptr; }

    // The value of `key`, default-constructed when it was not there.
    V& operator[](const void* key) {
        if (V* v = find(key)) return *v;
        if ((size_ + 1) * 2 > slots_.size()) grow();
        size_t i = home(key);
        while (slots_[i].used) i = next(i);
        Slot& s = slots_[i];
        s.used = true;
        s.key = key;
        s.value = V{};
        ++size_;
        return s.value;
    }

    void erase(const void* key) {
        if (size_ == 0) return;
        size_t hole = home(key);
        for (;; hole = next(hole)) {
            if (!slots_[hole].used) return;
            if (slots_[hole].key == key) break;
        }
        // Linear probing without tombstones: shift back every later entry of the run whose
        // home does not lie cyclically in (hole, its slot], so no probe chain is broken.
        for (size_t j = next(hole); slots_[j].used; j = next(j)) {
            size_t h = home(slots_[j].key);
            bool stays = hole < j ? (hole < h && h <= j) : (hole < h || h <= j);
            if (stays) continue;
            slots_[hole] = std::move(slots_[j]);
            hole = j;
        }
        slots_[hole].used = false;
        slots_[hole].value = V{};
        --size_;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() {
        for (Slot& s : slots_) s = Slot{};
        size_ = 0;
    }

private:
    struct Slot {
        const void* key = nullptr;
        V value{};
        bool used = false;
    };

    size_t home(const void* key) const {
        // Fibonacci hashing: the high bits of the product mix every bit of the address.
        uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
        return size_t(h >> shift_);
    }
    size_t next(size_t i) const { return (i + 1) & (slots_.size() - 1); }

    void grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        size_t capacity = old.empty() ? 16 : old.size() * 2;
        slots_.resize(capacity);
        shift_ = 64;
        for (size_t c = capacity; c > 1; c >>= 1) --shift_;
        size_ = 0;
        for (Slot& s : old)
            if (s.used) (*this)[s.key] = std::move(s.value);
    }

    std::vector<Slot> slots_;
    unsigned shift_ = 64;
    size_t size_ = 0;
};

}  // namespace engine
