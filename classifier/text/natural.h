// Whole numbers of any size, with just the operations that digit generation needs.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace classifier {

class Natural {
 public:
  explicit Natural(std::uint64_t value) { appendCarry(value); }

  // The factor must not be 0.
  Natural& operator*=(std::uint64_t factor) {
    Wide carry = 0;
    for (std::uint64_t& limb : limbs_) limb = takeLimb(carry += Wide{limb} * factor);
    appendCarry(takeLimb(carry));
    return *this;
  }

  // Multiplies by base^count, as much of it at a time as fits in a limb.
  void multiplyByPower(std::uint64_t base, int count) {
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() / base;
    while (count > 0) {
      std::uint64_t factor = 1;
      for (; count > 0 && factor <= limit; --count) factor *= base;
      *this *= factor;
    }
  }

  friend Natural operator+(Natural sum, const Natural& other) {
    sum.limbs_.resize(std::max(sum.limbs_.size(), other.limbs_.size()));
    Wide carry = 0;
    for (std::size_t i = 0; i < sum.limbs_.size(); ++i) {
      sum.limbs_[i] = takeLimb(carry += Wide{sum.limbs_[i]} + other.limbAt(i));
    }
    sum.appendCarry(takeLimb(carry));
    return sum;
  }

  // The other number must not be the greater.
  Natural& operator-=(const Natural& other) {
    bool borrow = false;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const Wide taken = Wide{other.limbAt(i)} + borrow;
      borrow = limbs_[i] < taken;
      limbs_[i] -= static_cast<std::uint64_t>(taken);
    }
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    return *this;
  }

  friend std::strong_ordering operator<=>(const Natural& a, const Natural& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
    }
    return std::strong_ordering::equal;
  }

 private:
  using Wide = __uint128_t;

  // Shifts the low limb out of `wide`.
  static std::uint64_t takeLimb(Wide& wide) {
    const auto low = static_cast<std::uint64_t>(wide);
    wide >>= std::numeric_limits<std::uint64_t>::digits;
    return low;
  }

  std::uint64_t limbAt(std::size_t i) const { return i < limbs_.size() ? limbs_[i] : 0; }

  void appendCarry(std::uint64_t carry) {
    if (carry != 0) limbs_.push_back(carry);
  }

  std::vector<std::uint64_t> limbs_;  // least significant first; the last is never 0
};

}  // namespace classifier
