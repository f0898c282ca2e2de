#pragma once
// Handle → object id of a drawing's entities: open addressing over two flat arrays, so a
// drawing of a million entities costs two arrays, not a million map nodes. Handle 0 marks a
// free slot (no entity has it). Handles of one run of eight land in neighbouring slots (files
// number their objects in order, so a lookup often finds its slot in the line the last one
// brought in); the runs themselves are spread by a mix seeded per index, so no file can pile
// its handles onto a few slots.
#include <cstdint>
#include <random>
#include <vector>

namespace kv::cad {

class HandleIndex {
 public:
  HandleIndex() : seed_(std::random_device{}() | (std::uint64_t{std::random_device{}()} << 32)) {}
  // Room for `n` handles without growing.
  void Reserve(std::size_t n) {
    std::size_t cap = 16;
    while (cap * 3 < n * 4) cap *= 2;
    if (cap > keys_.size()) Rehash(cap);
  }
  // The id kept for h, or 0.
  std::int32_t Find(std::uint64_t h) const {
    if (keys_.empty() || h == 0) return 0;
    for (std::size_t i = Home(h);; i = (i + 1) & Mask()) {
      if (keys_[i] == h) return ids_[i];
      if (keys_[i] == 0) return 0;
    }
  }
  void Set(std::uint64_t h, std::int32_t id) {
    bool added;
    if (h) Place(h, added) = id;
  }
  // The id kept for h (h != 0), made 0 when h is new (then `added`); valid until the next change.
  std::int32_t& Place(std::uint64_t h, bool& added) {
    if ((used_ + 1) * 4 > keys_.size() * 3) Rehash(keys_.empty() ? 16 : keys_.size() * 2);
    std::size_t i = Home(h);
    while (keys_[i] != 0 && keys_[i] != h) i = (i + 1) & Mask();
    added = keys_[i] == 0;
    if (added) {
      ++used_;
      keys_[i] = h;
      ids_[i] = 0;
    }
    return ids_[i];
  }
  void Erase(std::uint64_t h) {
    if (keys_.empty() || h == 0) return;
    std::size_t i = Home(h);
    while (keys_[i] != h) {
      if (keys_[i] == 0) return;
      i = (i + 1) & Mask();
    }
    // Later entries of the run move back, so every key stays reachable from its home.
    for (std::size_t j = (i + 1) & Mask(); keys_[j] != 0; j = (j + 1) & Mask()) {
      const std::size_t home = Home(keys_[j]);
      if (((j - home) & Mask()) >= ((j - i) & Mask())) {
        keys_[i] = keys_[j];
        ids_[i] = ids_[j];
        i = j;
      }
    }
    keys_[i] = 0;
    --used_;
  }
  void Clear() {
    keys_.clear();
    ids_.clear();
    used_ = 0;
  }
  std::size_t Size() const { return used_; }

 private:
  std::size_t Mask() const { return keys_.size() - 1; }
  std::size_t Home(std::uint64_t h) const {
    std::uint64_t run = (h >> 3) ^ seed_;  // splitmix64's finaliser
    run = (run ^ (run >> 30)) * 0xBF58476D1CE4E5B9u;
    run = (run ^ (run >> 27)) * 0x94D049BB133111EBu;
    run ^= run >> 31;
    return static_cast<std::size_t>((h & 7) | (run << 3)) & Mask();
  }
  void Rehash(std::size_t cap) {
    std::vector<std::uint64_t> keys(cap, 0);
    std::vector<std::int32_t> ids(cap, 0);
    keys.swap(keys_);
    ids.swap(ids_);
    used_ = 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i]) Set(keys[i], ids[i]);
  }
  std::uint64_t seed_;
  std::vector<std::uint64_t> keys_;
  std::vector<std::int32_t> ids_;
  std::size_t used_ = 0;
};

}  // namespace kv::cad
