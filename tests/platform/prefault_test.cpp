// Faulting a block in ahead must leave what is written into it meanwhile, and
// what was there before, exactly as written: the steps of a job are filled
// while it runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/prefault.h"

namespace {

TEST(Vorbelegung, WritesDuringAndBeforeStayAsWritten) {
  const size_t n = (TVorbelegung::cluAb * 3) / sizeof(uint64_t);
  std::vector<uint64_t> a;
  a.reserve(n);
  a.resize(n / 4, 7);  // written before: the first quarter
  {
    const TVorbelegung v(a.data(), a.capacity() * sizeof(uint64_t));
    for (size_t i = a.size(); i < n; ++i) a.push_back(i * 2654435761u);
  }
  for (size_t i = 0; i < n / 4; ++i) ASSERT_EQ(a[i], 7u) << i;
  for (size_t i = n / 4; i < n; ++i) ASSERT_EQ(a[i], i * 2654435761u) << i;
}

}  // namespace
