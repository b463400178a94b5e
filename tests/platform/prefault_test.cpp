// Faulting a block in ahead must leave what is written into it meanwhile, and
// what was there before, exactly as written: the steps of a job are filled
// while it runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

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

// Following a writer: what is written stays as written, and pages far past
// it are not made resident (a text reserved for more than it will hold would
// otherwise cost all its room), however long the writer pauses; and it stops
// while asleep.
TEST(Vorbelegung, AheadOfAWriterOnlyByItsLead) {
  const size_t n = 32u << 20, nSeite = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* pRoh = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pRoh, MAP_FAILED);
  auto* p = static_cast<unsigned char*>(pRoh);
  const size_t nGeschrieben = 2u << 20;
  {
    TVorlauf v(p, n);
    for (size_t i = 0; i < nGeschrieben; ++i) {
      p[i] = static_cast<unsigned char>(i * 7);
      if (i % 16384 == 16383) v.Geschrieben(i + 1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the thread has all the time it wants
  }
  for (size_t i = 0; i < nGeschrieben; ++i) ASSERT_EQ(p[i], static_cast<unsigned char>(i * 7)) << i;
  // One piece of slack past the lead: the thread works in whole pieces.
  const size_t nGrenze = nGeschrieben + TVorlauf::cluVoraus + (2u << 20);
  std::vector<unsigned char> aResident(n / nSeite);
  ASSERT_EQ(mincore(p, n, aResident.data()), 0);
  size_t nDahinter = 0;
  for (size_t k = nGrenze / nSeite; k < aResident.size(); ++k) nDahinter += aResident[k] & 1;
  EXPECT_EQ(nDahinter, 0u);
  munmap(pRoh, n);
}

}  // namespace
