// Writes one data file over and over through the program's own writer, for
// the interrupted-save test, which kills it at random moments.
//
//   interrupted_save_writer TARGET FIRST SECOND [TIMES]
//
// FIRST and SECOND are data files. Their data go to TARGET by turns, SECOND
// first, as the Save-as window writes the state: TIMES writes in all, or
// without end when TIMES is not given. "ready" on standard output says that
// both are read and the writing begins.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/datafile.h"

int main(int argc, char *argv[]) {
    if (argc != 4 && argc != 5) {
        std::fputs("usage: interrupted_save_writer TARGET FIRST SECOND [TIMES]\n", stderr);
        return 2;
    }
    varnok::Global data[2];
    for (int k = 0; k < 2; ++k) {
        if (const varnok::FileResult r = varnok::ReadDataFile(argv[2 + k], data[k]); !r.ok) {
            std::fprintf(stderr, "cannot read %s: %s\n", argv[2 + k], r.why.c_str());
            return 1;
        }
    }
    const long times = argc == 5 ? std::strtol(argv[4], nullptr, 10) : -1;
    std::puts("ready");
    std::fflush(stdout);
    for (long i = 0; times < 0 || i < times; ++i) {
        const varnok::Global &g = data[(i + 1) % 2];
        const varnok::FileResult r =
            varnok::WriteDataFile(argv[1], g.DescText.BoxText(), varnok::FeedlineOf(g), g);
        if (!r.ok) {
            std::fprintf(stderr, "cannot write %s: %s\n", argv[1], r.why.c_str());
            return 1;
        }
    }
    return 0;
}
