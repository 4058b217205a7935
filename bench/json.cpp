// Times parsing and printing with Tarnel's order-preserving JSON against nlohmann::json on the same
// texts: a settings file of about 36 KB and a document of about 10 MB. Built and run by json.sh.
#include "JSON/OrderedJSON.h"
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Reads in binary, so the bytes are timed exactly as stored; a path that cannot be opened gives an
// empty text.
std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The best of `rounds` runs of `work`, in milliseconds: the least disturbed by other load.
template <class Work>
double bestOf(int rounds, Work work) {
    // Starts far above any real time, so the first round always replaces it; with zero rounds the
    // result stays 1e300.
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        work();
        const double elapsed =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        best = elapsed < best ? elapsed : best;
    }
    return best;
}

// Each value is parsed once up front, so the print timings cover printing alone. Every loop adds
// into `sink`, and the test against 42 at the end reads it, so the compiler cannot drop the work
// as unused.
void measure(const char* name, const std::string& text, int repeats, int rounds) {
    std::size_t sink = 0;
    // nlohmann's parse throws on text it refuses, while Tarnel's returns an empty result, which is
    // checked just below.
    const auto ours = tarnel::OrderedJSON::parse(text);
    const auto theirs = nlohmann::ordered_json::parse(text);
    if (!ours) {
        std::fprintf(stderr, "%s: Tarnel's reader refused the text\n", name);
        std::exit(1);
    }
    const double parseOurs = bestOf(rounds, [&] {
        for (int i = 0; i < repeats; ++i)
            sink += tarnel::OrderedJSON::parse(text)->kind() == tarnel::OrderedJSON::Kind::object;
    });
    const double parseTheirs = bestOf(rounds, [&] {
        for (int i = 0; i < repeats; ++i)
            sink += nlohmann::ordered_json::parse(text).size();
    });
    const double printOurs = bestOf(rounds, [&] {
        for (int i = 0; i < repeats; ++i)
            sink += ours->formatted().size();
    });
    const double printTheirs = bestOf(rounds, [&] {
        for (int i = 0; i < repeats; ++i)
            sink += theirs.dump(2).size();
    });
    // The ratio is nlohmann's time over Tarnel's, so above 1 means Tarnel is faster: 20 ms against
    // 10 ms prints 2.00x.
    std::printf("%-10s %9zu bytes x%-4d parse: tarnel %8.2f ms  nlohmann %8.2f ms  (%.2fx)\n", name,
                text.size(), repeats, parseOurs, parseTheirs, parseTheirs / parseOurs);
    std::printf("%-10s %9s       %-4s print: tarnel %8.2f ms  nlohmann %8.2f ms  (%.2fx)\n", "", "",
                "", printOurs, printTheirs, printTheirs / printOurs);
    if (sink == 42)
        std::puts("");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SETTINGS.json LARGE.json\n", argv[0]);
        return 2;
    }
    // Each figure is the best of 5 rounds, and one round covers all repeats. So the settings line
    // is the time for 200 parses or prints together, and the large line is the time for one.
    measure("settings", readFile(argv[1]), 200, 5);
    measure("large", readFile(argv[2]), 1, 5);
    return 0;
}
