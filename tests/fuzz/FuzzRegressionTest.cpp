// Every input of the fuzz corpus (tests/fuzz/corpus/<target>) and every input that once broke a
// reader (tests/fuzz/regressions/<target>, one file per fixed fault) played through the fuzz
// targets' entries: a fault that comes back crashes or aborts here, under the normal tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// These names come from building each target's source with SPA_FUZZ_ENTRY set to its own name,
// since one program can hold only one LLVMFuzzerTestOneInput. Keep the parameters as in
// FuzzEntry.h: with C linkage a mismatch would still link.
extern "C" int spaLayoutFuzz(const uint8_t* data, size_t size);
extern "C" int spaSettingsFuzz(const uint8_t* data, size_t size);
extern "C" int spaScriptFuzz(const uint8_t* data, size_t size);
extern "C" int spaAdsFuzz(const uint8_t* data, size_t size);
extern "C" int spaLinksFuzz(const uint8_t* data, size_t size);
extern "C" int spaPictureCacheFuzz(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;
using Entry = int (*)(const uint8_t*, size_t);

struct Target {
  const char* folder;
  Entry entry;
};

// The error_code overload turns a missing folder into an empty list instead of an exception, so a
// target without regressions simply has none to play. Directory order is unspecified, hence the
// sort.
std::vector<fs::path> inputs(const std::string& kind, const std::string& folder) {
  std::vector<fs::path> files;
  const fs::path dir = fs::path(SPA_FUZZ_DIR) / kind / folder;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

class FuzzInputs : public testing::TestWithParam<Target> {};

TEST_P(FuzzInputs, CorpusAndKeptFaultsPlayThrough) {
  const Target& t = GetParam();
  const auto corpus = inputs("corpus", t.folder);
  // Without this check a misspelt folder would pass with nothing played. An empty regressions
  // folder is allowed.
  EXPECT_FALSE(corpus.empty()) << "no seed corpus for " << t.folder;
  auto all = corpus;
  const auto kept = inputs("regressions", t.folder);
  all.insert(all.end(), kept.begin(), kept.end());
  for (const fs::path& file : all) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(t.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzInputs,
                         testing::Values(Target{"layout", spaLayoutFuzz}, Target{"settings", spaSettingsFuzz},
                                         Target{"script", spaScriptFuzz}, Target{"ads", spaAdsFuzz},
                                         Target{"links", spaLinksFuzz},
                                         Target{"pictures", spaPictureCacheFuzz}),
                         [](const testing::TestParamInfo<Target>& info) {
                           // The folder becomes part of the test's name, so it must be unique and
                           // hold only letters, digits and underscores.
                           return std::string(info.param.folder);
                         });

}  // namespace
