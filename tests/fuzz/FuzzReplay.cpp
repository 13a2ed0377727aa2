// Without libFuzzer (the GCC build of the tests) this is the fuzz targets' main: it plays
// every corpus file through the target, then a bounded number of mutations of them drawn
// from a fixed seed, so a run is the same every time and an input that crashed once stays
// in the corpus as a test.
//
//   fuzz_NAME [--mutations N] FILE_OR_FOLDER...
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// libFuzzer's own limit for an input; mutations never grow past it.
constexpr std::size_t kMaxInput = 4096;

Bytes readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> inputFiles(const std::vector<std::string>& places) {
    std::vector<fs::path> files;
    for (const auto& place : places) {
        if (fs::is_directory(place)) {
            std::vector<fs::path> inFolder;
            for (const auto& entry : fs::directory_iterator(place))
                if (entry.is_regular_file()) inFolder.push_back(entry.path());
            std::sort(inFolder.begin(), inFolder.end());
            files.insert(files.end(), inFolder.begin(), inFolder.end());
        } else if (fs::is_regular_file(place)) {
            files.emplace_back(place);
        } else {
            std::fprintf(stderr, "fuzz replay: %s is neither a file nor a folder\n", place.c_str());
            std::exit(2);
        }
    }
    return files;
}

// One of the simple changes libFuzzer starts with: flip, replace, insert, erase, copy a span
// from another corpus file, or cut.
Bytes mutate(Bytes input, const std::vector<Bytes>& corpus, std::mt19937& random) {
    auto below = [&random](std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const int rounds = 1 + static_cast<int>(below(4));
    for (int r = 0; r < rounds; ++r) {
        switch (below(6)) {
            case 0:
                if (!input.empty()) input[below(input.size())] ^= static_cast<std::uint8_t>(1u << below(8));
                break;
            case 1:
                if (!input.empty()) input[below(input.size())] = static_cast<std::uint8_t>(below(256));
                break;
            case 2:
                if (input.size() < kMaxInput)
                    input.insert(input.begin() + static_cast<std::ptrdiff_t>(below(input.size() + 1)),
                                 static_cast<std::uint8_t>(below(256)));
                break;
            case 3:
                if (!input.empty()) input.erase(input.begin() + static_cast<std::ptrdiff_t>(below(input.size())));
                break;
            case 4: {
                const Bytes& other = corpus[below(corpus.size())];
                if (other.empty()) break;
                const std::size_t from = below(other.size());
                const std::size_t length =
                    std::min(1 + below(other.size() - from), kMaxInput - std::min(kMaxInput, input.size()));
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(below(input.size() + 1)),
                             other.begin() + static_cast<std::ptrdiff_t>(from),
                             other.begin() + static_cast<std::ptrdiff_t>(from + length));
                break;
            }
            default: input.resize(below(input.size() + 1));
        }
    }
    return input;
}

// The input running now, written out if the run dies so that a mutation's crash can be kept.
const Bytes* running = nullptr;
constexpr const char* kCrashFile = "fuzz-crash-input";

void keepRunningInput() {
    if (!running) return;
    const int fd = ::open(kCrashFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    const std::uint8_t* data = running->data();
    std::size_t left = running->size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n <= 0) break;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    ::close(fd);
    static const char kNote[] = "fuzz replay: the input that died is in ./fuzz-crash-input\n";
    [[maybe_unused]] const auto ignored = ::write(2, kNote, sizeof kNote - 1);
    running = nullptr;
}

void onFatalSignal(int signal) {
    keepRunningInput();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

int run(const Bytes& input) {
    running = &input;
    const int result = LLVMFuzzerTestOneInput(input.data(), input.size());
    running = nullptr;
    return result;
}

}  // namespace

// The sanitizers' own hook, there only in a sanitized build.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)());

int main(int argc, char** argv) {
    // The sanitizers end a run through their own exit; a broken property aborts.
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(keepRunningInput);
    std::signal(SIGABRT, onFatalSignal);
    std::signal(SIGSEGV, onFatalSignal);
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    long mutations = 0;
    std::vector<std::string> places;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mutations") == 0 && i + 1 < argc) {
            mutations = std::strtol(argv[++i], nullptr, 10);
        } else {
            places.emplace_back(argv[i]);
        }
    }
    const auto files = inputFiles(places);
    if (files.empty()) {
        std::fprintf(stderr, "fuzz replay: no corpus files given\n");
        return 2;
    }
    std::vector<Bytes> corpus;
    for (const auto& file : files) {
        corpus.push_back(readFile(file));
        // Named before it runs: a crash's report then says which file did it.
        std::fprintf(stderr, "fuzz replay: %s\n", file.c_str());
        run(corpus.back());
    }
    std::mt19937 random(20261224);
    for (long m = 0; m < mutations; ++m)
        run(mutate(corpus[static_cast<std::size_t>(m) % corpus.size()], corpus, random));
    std::printf("fuzz replay: %zu corpus files and %ld mutations ran clean\n", corpus.size(), mutations);
    return 0;
}
